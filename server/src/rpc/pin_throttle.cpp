#include "rpc/pin_throttle.h"

#include <algorithm>

namespace tallo::rpc {
namespace {

// A block is not a quiet spell: the count is forgotten only once the block has ended
// and no wrong PIN followed for the policy's time.
int64_t quiet_for(const Attempts& a, int64_t now_ms) {
  return now_ms - std::max(a.last_failure_ms, a.blocked_until_ms);
}

}  // namespace

int64_t retry_after_seconds(const Attempts& a, int64_t now_ms) {
  if (a.blocked_until_ms <= now_ms) return 0;
  return (a.blocked_until_ms - now_ms + 999) / 1000;
}

Attempts after_failure(Attempts a, const ThrottlePolicy& policy, int64_t now_ms) {
  if (quiet_for(a, now_ms) >= policy.forget_after_ms) a = Attempts{};
  a.failures += 1;
  a.last_failure_ms = now_ms;
  const int64_t over = a.failures - policy.free_failures;
  if (over >= 0) {
    int64_t block = policy.first_block_ms;
    for (int64_t i = 0; i < over && block < policy.max_block_ms; ++i) block *= 2;
    a.blocked_until_ms = now_ms + std::min(block, policy.max_block_ms);
  }
  return a;
}

int64_t attempts_left(const Attempts& a, const ThrottlePolicy& policy, int64_t now_ms) {
  if (quiet_for(a, now_ms) >= policy.forget_after_ms) return policy.free_failures;
  return std::max<int64_t>(0, policy.free_failures - a.failures);
}

Attempts PinCounters::load(const std::string& scope) {
  // The empty row first, so that the locking read below always has a row to lock.
  conn_.query(
      "INSERT INTO pin_attempts (business_id, scope, failures, last_failure_ms, "
      "blocked_until_ms) VALUES (?, ?, 0, 0, 0) ON CONFLICT (business_id, scope) DO NOTHING",
      {business_id_, scope});
  const std::string sql =
      "SELECT failures, last_failure_ms, blocked_until_ms FROM pin_attempts "
      "WHERE business_id = ? AND scope = ?" +
      std::string(conn_.dialect().for_update());
  db::Result r = conn_.query(sql, {business_id_, scope});
  Attempts a;
  if (!r.rows.empty()) {
    a.failures = r.rows[0].integer(0);
    a.last_failure_ms = r.rows[0].integer(1);
    a.blocked_until_ms = r.rows[0].integer(2);
  }
  return a;
}

void PinCounters::save(const std::string& scope, const Attempts& a) {
  conn_.query(
      "UPDATE pin_attempts SET failures = ?, last_failure_ms = ?, blocked_until_ms = ? "
      "WHERE business_id = ? AND scope = ?",
      {a.failures, a.last_failure_ms, a.blocked_until_ms, business_id_, scope});
}

void PinCounters::clear_all() {
  conn_.query("DELETE FROM pin_attempts WHERE business_id = ?", {business_id_});
}

}  // namespace tallo::rpc
