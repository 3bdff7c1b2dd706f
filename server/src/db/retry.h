// The fixed schedule on which a write that met a busy database, a serialization failure
// or a deadlock is tried again. Fixed rather than adaptive so the worst case is known:
// seven attempts over about 1.6 s beyond the drivers' own lock waits.
#pragma once

#include <array>
#include <chrono>
#include <thread>

#include "db/db.h"

namespace tallo::db {

inline constexpr std::array<std::chrono::milliseconds, 6> kRetryDelays = {
    std::chrono::milliseconds(10),  std::chrono::milliseconds(25),
    std::chrono::milliseconds(50),  std::chrono::milliseconds(150),
    std::chrono::milliseconds(400), std::chrono::milliseconds(1000)};

// Runs `attempt` until it returns, retrying only on Error::Kind::kBusy. Each attempt
// must leave nothing behind when it throws (its transaction rolled back).
template <class Attempt>
void with_retries(Attempt&& attempt) {
  for (size_t i = 0;; ++i) {
    try {
      attempt();
      return;
    } catch (const Error& e) {
      if (e.kind != Error::Kind::kBusy || i == kRetryDelays.size()) throw;
      std::this_thread::sleep_for(kRetryDelays[i]);
    }
  }
}

}  // namespace tallo::db
