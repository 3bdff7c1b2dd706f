// Running document numbers per business (counter names: "sales", "refunds",
// "transfers"). Call inside the write transaction that creates the document: the
// counter row stays locked until it commits, so concurrent documents queue for their
// numbers, and a rollback gives the number back: no gaps, no repeats.
#pragma once

#include <cstdint>
#include <string_view>

#include "db/db.h"

namespace tallo::db {

// The next number (1 for the first document of that kind).
int64_t next_number(Connection& conn, std::string_view business_id, std::string_view counter);

}  // namespace tallo::db
