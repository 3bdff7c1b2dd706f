// In-memory token buckets keyed by text ("sign-in:127.0.0.1", "email"). Each key may
// spend `limit` requests per `window_s` seconds, refilled evenly. Thread-safe. Buckets
// that have refilled completely are dropped so the table stays small.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tallo::auth {

class RateLimiter {
 public:
  // Spends one request for `key` at time `now_ms`; false when the bucket is empty.
  // A limit of 0 or less means no limit.
  bool allow(const std::string& key, int limit, int window_s, int64_t now_ms);
  // Forgets every bucket (tests).
  void reset();

 private:
  struct Bucket {
    double tokens;
    int64_t updated_ms;
  };
  void sweep(int64_t now_ms, int max_window_s);
  std::mutex mu_;
  std::unordered_map<std::string, Bucket> buckets_;
  int64_t last_sweep_ms_ = 0;
  int max_window_s_ = 0;
};

}  // namespace tallo::auth
