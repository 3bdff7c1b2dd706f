/*
 * Token-bucket limiter behind one mutex. A new key starts with a full bucket of limit tokens,
 * which refills at limit per window_s. Example: 5 per 300 s refills 5/300,000 per ms, so 60 s idle
 * adds one token, capped at 5.
 */
#include "auth/rate_limit.h"

#include <algorithm>

namespace tallo::auth {

bool RateLimiter::allow(const std::string& key, int limit, int window_s, int64_t now_ms) {
  if (limit <= 0 || window_s <= 0) return true;
  std::lock_guard lock(mu_);
  max_window_s_ = std::max(max_window_s_, window_s);
  sweep(now_ms, max_window_s_);
  const double rate = static_cast<double>(limit) / (window_s * 1000.0);
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{static_cast<double>(limit), now_ms});
  Bucket& b = it->second;
  if (!fresh) {
    double elapsed = static_cast<double>(std::max<int64_t>(0, now_ms - b.updated_ms));
    b.tokens = std::min(static_cast<double>(limit), b.tokens + elapsed * rate);
    b.updated_ms = now_ms;
  }
  if (b.tokens < 1.0) return false;
  b.tokens -= 1.0;
  return true;
}

void RateLimiter::reset() {
  std::lock_guard lock(mu_);
  buckets_.clear();
}

void RateLimiter::sweep(int64_t now_ms, int max_window_s) {
  if (now_ms - last_sweep_ms_ < 60000) return;
  last_sweep_ms_ = now_ms;
  const int64_t idle_ms = int64_t{max_window_s} * 1000;
  // At most once a minute, drops buckets idle longer than the largest window seen. Such buckets
  // are already full, the same as a new one.
  std::erase_if(buckets_, [&](const auto& kv) { return now_ms - kv.second.updated_ms > idle_ms; });
}

}  // namespace tallo::auth
