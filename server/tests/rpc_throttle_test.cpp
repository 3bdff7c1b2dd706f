// The wrong-PIN arithmetic: free tries, doubling blocks up to the cap, forgetting after
// a quiet spell, and seconds rounded up.
#include <gtest/gtest.h>

#include "rpc/pin_throttle.h"

namespace tallo::rpc {
namespace {

constexpr int64_t kT0 = 1'700'000'000'000;

TEST(RpcThrottle, DeviceBlocksAfterFiveThenDoublesToTheCap) {
  struct Step {
    int64_t at_ms;        // when the wrong PIN is typed, after the previous block ended
    int64_t left;         // attempts left afterwards
    int64_t retry_after;  // seconds blocked afterwards
  };
  Attempts a;
  int64_t now = kT0;
  const std::vector<Step> steps = {
      {0, 4, 0},   {1000, 3, 0}, {1000, 2, 0}, {1000, 1, 0}, {1000, 0, 30}, {0, 0, 60},
      {0, 0, 120}, {0, 0, 240},  {0, 0, 480},  {0, 0, 900},  {0, 0, 900},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("failure " + std::to_string(i + 1));
    now = std::max(now + steps[i].at_ms, a.blocked_until_ms);
    a = after_failure(a, kDevicePolicy, now);
    EXPECT_EQ(attempts_left(a, kDevicePolicy, now), steps[i].left);
    EXPECT_EQ(retry_after_seconds(a, now), steps[i].retry_after);
  }
}

TEST(RpcThrottle, QuietSpellForgetsTheCount) {
  Attempts a;
  for (int i = 0; i < 4; ++i) a = after_failure(a, kDevicePolicy, kT0 + i);
  EXPECT_EQ(attempts_left(a, kDevicePolicy, kT0 + 10), 1);
  const int64_t later = kT0 + 3 + kDevicePolicy.forget_after_ms;
  EXPECT_EQ(attempts_left(a, kDevicePolicy, later), 5);
  a = after_failure(a, kDevicePolicy, later);
  EXPECT_EQ(a.failures, 1);
  EXPECT_EQ(retry_after_seconds(a, later), 0);
}

TEST(RpcThrottle, RetryAfterRoundsUp) {
  const Attempts a{5, kT0, kT0 + 30'000};
  EXPECT_EQ(retry_after_seconds(a, kT0), 30);
  EXPECT_EQ(retry_after_seconds(a, kT0 + 29'001), 1);
  EXPECT_EQ(retry_after_seconds(a, kT0 + 30'000), 0);
}

TEST(RpcThrottle, BusinessBlocksEveryTillForFifteenMinutesAfterThirty) {
  Attempts a;
  for (int i = 0; i < 29; ++i) a = after_failure(a, kBusinessPolicy, kT0 + i * 1000);
  EXPECT_EQ(retry_after_seconds(a, kT0 + 29'000), 0);
  EXPECT_EQ(attempts_left(a, kBusinessPolicy, kT0 + 29'000), 1);
  a = after_failure(a, kBusinessPolicy, kT0 + 29'000);
  EXPECT_EQ(retry_after_seconds(a, kT0 + 29'000), 900);
}

}  // namespace
}  // namespace tallo::rpc
