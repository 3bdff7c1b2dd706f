// Slowing down PIN guessing. Every business keeps one wrong-PIN counter per till and one
// for the business as a whole (a guesser who changes device ids still meets the second).
// A counter allows a few free failures, then blocks for a time that doubles with each
// further failure up to a cap; a quiet spell after the last block forgets the count. While either
// counter blocks, no PIN is checked at all, right or wrong.
#pragma once

#include <cstdint>
#include <string>

#include "db/db.h"

namespace tallo::rpc {

struct ThrottlePolicy {
  int64_t free_failures;    // failures allowed before the first block
  int64_t forget_after_ms;  // no failure for this long starts the count over
  int64_t first_block_ms;   // block after the last free failure; doubles per further failure
  int64_t max_block_ms;
};

// A till: five tries, then 30 s, 60 s, ... up to 15 minutes; forgotten after 15 quiet
// minutes.
inline constexpr ThrottlePolicy kDevicePolicy{5, 15 * 60'000, 30'000, 15 * 60'000};
// The whole business: thirty wrong PINs without an hour's pause block every till for
// 15 minutes, doubling up to two hours.
inline constexpr ThrottlePolicy kBusinessPolicy{30, 60 * 60'000, 15 * 60'000, 2 * 60 * 60'000};

struct Attempts {
  int64_t failures = 0;
  int64_t last_failure_ms = 0;
  int64_t blocked_until_ms = 0;

  bool operator==(const Attempts&) const = default;
};

// Whole seconds until the block ends, rounded up; 0 when not blocked.
int64_t retry_after_seconds(const Attempts& a, int64_t now_ms);
// The counter after one more wrong PIN at `now_ms` (not called while blocked).
Attempts after_failure(Attempts a, const ThrottlePolicy& policy, int64_t now_ms);
// Wrong PINs still allowed before a block.
int64_t attempts_left(const Attempts& a, const ThrottlePolicy& policy, int64_t now_ms);

// The stored counters of one business. Loading locks the row for the rest of the
// transaction, so two tills guessing at once cannot both count from the same number.
class PinCounters {
 public:
  PinCounters(db::Connection& conn, std::string business_id)
      : conn_(conn), business_id_(std::move(business_id)) {}

  static std::string device_scope(const std::string& device_id) { return "device:" + device_id; }
  static constexpr const char* kBusinessScope = "business";

  Attempts load(const std::string& scope);
  void save(const std::string& scope, const Attempts& a);
  // Forgets every counter of the business (the owner proved the account again).
  void clear_all();

 private:
  db::Connection& conn_;
  std::string business_id_;
};

}  // namespace tallo::rpc
