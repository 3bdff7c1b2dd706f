/*
 * Tests HS256 token signing and verification against a fixed clock and secret. Tokens come from
 * jwt_sign_hs256, or from token_with when a test needs a header the signer would not emit. They
 * are then fed to jwt_verify, which returns either the claims as JSON or a JwtError. The table
 * test pairs each malformed, forged, expired or mis-addressed token with the single error kind it
 * must produce. Those expected kinds also fix which check wins when a token breaks more than one
 * rule.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include "auth/jwt.h"
#include "auth/tokens.h"

namespace tallo::auth {
namespace {

const std::string kSecret = "a-test-secret-that-is-long-enough-0123456789";
// Fixed clock in seconds, passed to every jwt_verify call so that the expiry cases never depend on
// the real time.
constexpr int64_t kNow = 1767225600;

std::string b64(const std::string& s) {
  return base64url_encode(s);
}

// Returns a token whose header is exactly the given JSON text, carrying a valid HMAC-SHA256 under
// secret over header and payload. An empty header falls back to the signer's own token.
std::string token_with(const std::string& header, const nlohmann::json& claims,
                       const std::string& secret = kSecret) {
  // Signs an arbitrary header: first sign normally, then swap the header and re-sign.
  std::string body = b64(claims.dump());
  std::string good = jwt_sign_hs256(claims, secret);
  if (header.empty()) return good;
  std::string input = b64(header) + "." + body;
  // HMAC over the new input, computed by signing through a claims-free path.
  unsigned char mac[32];
  // Signs with libsodium directly because jwt_sign_hs256 chooses its own header; 32 bytes is the
  // HMAC-SHA256 output size.
  crypto_auth_hmacsha256_state st;
  crypto_auth_hmacsha256_init(&st, reinterpret_cast<const unsigned char*>(secret.data()),
                              secret.size());
  crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char*>(input.data()),
                                input.size());
  crypto_auth_hmacsha256_final(&st, mac);
  // The 32 MAC bytes encode to 43 unpadded base64url characters.
  return input + "." + b64(std::string(reinterpret_cast<char*>(mac), 32));
}

// By default these claims pass at kNow: exp is 60 s ahead and aud matches the audience the
// accepting tests require. Passing another exp builds the expiry cases.
nlohmann::json claims(int64_t exp = kNow + 60) {
  return {{"sub", "u1"}, {"aud", "authenticated"}, {"role", "authenticated"}, {"exp", exp}};
}

TEST(Jwt, AcceptsItsOwnTokenAndReturnsClaims) {
  auto r = jwt_verify(jwt_sign_hs256(claims(), kSecret), kSecret, kNow, "authenticated");
  ASSERT_TRUE(std::holds_alternative<nlohmann::json>(r));
  EXPECT_EQ(std::get<nlohmann::json>(r)["sub"], "u1");
}

// One verification attempt: the token, the key and audience to check it with, and the error it
// must yield. An empty audience is passed where the case is not about audience.
struct Case {
  const char* name;
  std::string token;
  std::string secret;
  std::string audience;
  JwtError want;
};

TEST(Jwt, RefusesEveryBrokenToken) {
  std::string good = jwt_sign_hs256(claims(), kSecret);
  std::string head = good.substr(0, good.find('.'));
  std::string rest = good.substr(good.find('.'));
  // Keeps the trailing dot but leaves the signature segment empty.
  std::string unsigned_none =
      b64(R"({"alg":"none","typ":"JWT"})") + "." + b64(claims().dump()) + ".";
  std::string flipped = good;
  size_t sig_start = good.rfind('.') + 1;
  // Changing the first signature character alters the decoded bytes while the encoding stays
  // canonical, so the failure is a signature mismatch.
  flipped[sig_start] = flipped[sig_start] == 'A' ? 'B' : 'A';
  // The 43-character signature carries 258 bits for 256, so its last character's two spare bits
  // must be zero. B and C each set one, which the strict decoder refuses as malformed before any
  // MAC is compared. Unsigned alg none likewise expects kMalformed, so an empty segment loses
  // before the header is judged. An exp equal to kNow counts as expired, and an exp given as text
  // counts like no exp.
  const Case cases[] = {
      {"alg none, no signature", unsigned_none, kSecret, "", JwtError::kMalformed},
      {"alg none, signed", token_with(R"({"alg":"none"})", claims()), kSecret, "",
       JwtError::kAlgorithm},
      {"alg switched to RS256", token_with(R"({"alg":"RS256","typ":"JWT"})", claims()), kSecret, "",
       JwtError::kAlgorithm},
      {"alg HS512", token_with(R"({"alg":"HS512"})", claims()), kSecret, "", JwtError::kAlgorithm},
      {"alg missing", token_with(R"({"typ":"JWT"})", claims()), kSecret, "", JwtError::kAlgorithm},
      {"alg not a string", token_with(R"({"alg":["HS256"]})", claims()), kSecret, "",
       JwtError::kAlgorithm},
      {"crit header", token_with(R"({"alg":"HS256","crit":["b64"]})", claims()), kSecret, "",
       JwtError::kAlgorithm},
      {"empty key", good, "", "", JwtError::kNoKey},
      {"other key", good, kSecret + "x", "", JwtError::kSignature},
      {"flipped signature", flipped, kSecret, "", JwtError::kSignature},
      {"non-canonical signature tail",
       good.substr(0, good.size() - 1) + (good.back() == 'B' ? "C" : "B"), kSecret, "",
       JwtError::kMalformed},
      {"expired", jwt_sign_hs256(claims(kNow - 1), kSecret), kSecret, "", JwtError::kExpired},
      {"expiring now", jwt_sign_hs256(claims(kNow), kSecret), kSecret, "", JwtError::kExpired},
      {"no exp", jwt_sign_hs256({{"sub", "u1"}}, kSecret), kSecret, "", JwtError::kExpired},
      {"exp as text", jwt_sign_hs256({{"exp", "9999999999"}}, kSecret), kSecret, "",
       JwtError::kExpired},
      {"nbf in the future", jwt_sign_hs256({{"exp", kNow + 60}, {"nbf", kNow + 30}}, kSecret),
       kSecret, "", JwtError::kExpired},
      {"wrong audience", jwt_sign_hs256({{"exp", kNow + 60}, {"aud", "anon"}}, kSecret), kSecret,
       "authenticated", JwtError::kAudience},
      {"no audience", jwt_sign_hs256({{"exp", kNow + 60}}, kSecret), kSecret, "authenticated",
       JwtError::kAudience},
      {"two parts", head + rest.substr(0, rest.rfind('.')), kSecret, "", JwtError::kMalformed},
      {"four parts", good + ".x", kSecret, "", JwtError::kMalformed},
      {"empty payload", head + "..sig", kSecret, "", JwtError::kMalformed},
      {"padded base64", head + "=" + rest, kSecret, "", JwtError::kMalformed},
      {"non-base64 header", "%%%" + rest, kSecret, "", JwtError::kMalformed},
      {"header not JSON", b64("not json") + rest, kSecret, "", JwtError::kMalformed},
      {"payload an array", token_with(R"({"alg":"HS256"})", nlohmann::json::array({1})), kSecret,
       "", JwtError::kMalformed},
      {"empty", "", kSecret, "", JwtError::kMalformed},
      {"oversized", std::string(kMaxJwtBytes + 1, 'a'), kSecret, "", JwtError::kMalformed},
  };
  // ASSERT stops at the first token that verifies, and the streamed name says which token it was.
  for (const auto& c : cases) {
    auto r = jwt_verify(c.token, c.secret, kNow, c.audience);
    ASSERT_TRUE(std::holds_alternative<JwtError>(r)) << c.name;
    EXPECT_EQ(std::get<JwtError>(r), c.want) << c.name;
  }
}

// An aud array passes when it includes the required audience, here as its second element.
TEST(Jwt, AcceptsAnAudienceListNamingUs) {
  auto t = jwt_sign_hs256({{"exp", kNow + 60}, {"aud", {"x", "authenticated"}}}, kSecret);
  EXPECT_TRUE(
      std::holds_alternative<nlohmann::json>(jwt_verify(t, kSecret, kNow, "authenticated")));
}

}  // namespace
}  // namespace tallo::auth
