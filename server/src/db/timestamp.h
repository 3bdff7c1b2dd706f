// The stored form of an instant, shared by every table: UTC text of one fixed width,
// "2026-12-15T04:30:22.123+00:00", so that text order is time order on both databases
// and the stored text is already what PostgREST would send for a timestamptz.
#pragma once

#include <chrono>
#include <string>

namespace tallo::db {

std::string format_timestamp(std::chrono::system_clock::time_point t);
std::string now_timestamp();

}  // namespace tallo::db
