/*
 * Checks the random generators, strict base64url, time and hash formatting, Argon2id password
 * hashing and the per-key RateLimiter, each only through what it returns. The tests share no
 * state.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "auth/password.h"
#include "auth/rate_limit.h"
#include "auth/tokens.h"

namespace tallo::auth {
namespace {

TEST(Tokens, RandomValuesHaveTheirShapeAndDoNotRepeat) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    // 24 random bytes encode to exactly 32 unpadded base64url characters, since 24 × 8 = 32 × 6.
    std::string t = random_token(24);
    EXPECT_EQ(t.size(), 32u);
    EXPECT_TRUE(std::regex_match(t, std::regex("[A-Za-z0-9_-]+")));
    EXPECT_TRUE(seen.insert(t).second);
    // The pattern fixes the version nibble at 4 and the variant nibble to 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(
        uuid_v4(),
        std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    EXPECT_TRUE(std::regex_match(six_digit_code(), std::regex("[0-9]{6}")));
  }
}

TEST(Tokens, Base64urlIsStrict) {
  // The input _-8 carries 63, 62 and 60, which is 18 bits that decode to 0xff 0xef with two zero
  // bits left over. Padding, a lone character too short for a byte, whitespace and the + /
  // alphabet are each refused.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"", std::string()},        {"YQ", std::string("a")},
      {"YWI", std::string("ab")}, {"_-8", std::string("\xff\xef")},
      {"YQ==", std::nullopt},     {"Y", std::nullopt},
      {"Y Q", std::nullopt},      {"YQ+/", std::nullopt},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(base64url_decode(text), want) << text;
  // The explicit length 3 keeps the leading NUL, which a plain literal would cut off.
  EXPECT_EQ(base64url_decode(base64url_encode(std::string("\0\x01\xfe", 3))),
            std::string("\0\x01\xfe", 3));
}

TEST(Tokens, FormatsTimesWithMicroseconds) {
  // The input counts microseconds, so its last six digits become the fraction .123456.
  EXPECT_EQ(iso_time(1772359200123456), "2026-03-01T10:00:00.123456Z");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Password, HashesWithArgon2idAtTheMinimumCost) {
  std::string h = hash_password("s3cret!");
  // rfind at position 0 checks the prefix, pinning algorithm, version and cost parameters.
  EXPECT_EQ(h.rfind("$argon2id$v=19$m=19456,t=2,p=1$", 0), 0u) << h;
  EXPECT_TRUE(verify_or_waste("s3cret!", h));
  EXPECT_FALSE(verify_or_waste("s3cret", h));
  // A missing hash and an empty stored hash both give false rather than throwing.
  EXPECT_FALSE(verify_or_waste("s3cret!", std::nullopt));
  EXPECT_FALSE(verify_or_waste("", std::string()));
}

TEST(RateLimiter, SpendsAndRefills) {
  RateLimiter rl;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(rl.allow("a", 3, 300, 0));
  EXPECT_FALSE(rl.allow("a", 3, 300, 0));
  EXPECT_TRUE(rl.allow("b", 3, 300, 0)) << "keys are separate";
  // Three tokens per 300 s refill one every 100 s, and times are in milliseconds, so 99 000 is
  // just short and 101 000 just past.
  EXPECT_FALSE(rl.allow("a", 3, 300, 99'000)) << "one token takes 100 s to come back";
  EXPECT_TRUE(rl.allow("a", 3, 300, 101'000));
  EXPECT_TRUE(rl.allow("c", 0, 300, 0)) << "no limit";
  EXPECT_TRUE(rl.allow("a", 3, 300, 10'000'000)) << "a long pause refills";
}

}  // namespace
}  // namespace tallo::auth
