/*
 * Signs and verifies compact three-part JWTs with HMAC-SHA-256 through libsodium. jwt_sign_hs256
 * always writes the same fixed HS256 header. jwt_verify splits the token on exactly two dots and
 * checks the header's algorithm, then the signature over the raw header.body text, and only after
 * that parses and checks the claims. describe maps each JwtError to a fixed message.
 */
#include "auth/jwt.h"

#include <sodium.h>

#include "auth/tokens.h"

namespace tallo::auth {
namespace {

// Accepts a key of any length and returns the raw 32-byte MAC as bytes, not as hex.
std::string hmac_sha256(std::string_view key, std::string_view data) {
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256_state st;
  crypto_auth_hmacsha256_init(&st, reinterpret_cast<const unsigned char*>(key.data()), key.size());
  crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char*>(data.data()),
                                data.size());
  crypto_auth_hmacsha256_final(&st, mac);
  return std::string(reinterpret_cast<const char*>(mac), sizeof mac);
}

// Parsing without exceptions turns bad JSON into a discarded value. Bad base64url, bad JSON and
// JSON that is not an object, such as an array, all give nullopt.
std::optional<nlohmann::json> decode_object(std::string_view part) {
  auto raw = base64url_decode(part);
  if (!raw) return std::nullopt;
  auto j = nlohmann::json::parse(*raw, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

// aud may be one string or an array. For example, ["a","b"] with want "b" passes. Non-string array
// entries are skipped, and any other type fails.
bool names_audience(const nlohmann::json& aud, std::string_view want) {
  if (aud.is_string()) return aud.get_ref<const std::string&>() == want;
  if (aud.is_array()) {
    for (const auto& a : aud)
      if (a.is_string() && a.get_ref<const std::string&>() == want) return true;
  }
  return false;
}

}  // namespace

const char* describe(JwtError e) {
  switch (e) {
    case JwtError::kMalformed:
      return "unable to parse or verify signature, token is malformed";
    case JwtError::kAlgorithm:
      return "unable to parse or verify signature, signing method not allowed";
    case JwtError::kNoKey:
      return "unable to parse or verify signature, no key configured";
    case JwtError::kSignature:
      return "unable to parse or verify signature, signature is invalid";
    case JwtError::kExpired:
      return "token has invalid claims: token is expired";
    case JwtError::kAudience:
      return "token has invalid claims: token has invalid audience";
  }
  // Reached only for a value outside the listed enumerators.
  return "invalid token";
}

std::string jwt_sign_hs256(const nlohmann::json& claims, std::string_view secret) {
  // The function-local static encodes the header once, on first use.
  static const std::string header = base64url_encode(R"({"alg":"HS256","typ":"JWT"})");
  std::string signing_input = header + "." + base64url_encode(claims.dump());
  return signing_input + "." + base64url_encode(hmac_sha256(secret, signing_input));
}

std::variant<nlohmann::json, JwtError> jwt_verify(std::string_view token, std::string_view secret,
                                                  int64_t now, std::string_view audience) {
  // The size cap comes before any decoding, which bounds the work spent on one token.
  if (token.empty() || token.size() > kMaxJwtBytes) return JwtError::kMalformed;
  auto dot1 = token.find('.');
  if (dot1 == std::string_view::npos) return JwtError::kMalformed;
  auto dot2 = token.find('.', dot1 + 1);
  // The third find rejects more than three parts, for example "a.b.c.d".
  if (dot2 == std::string_view::npos || token.find('.', dot2 + 1) != std::string_view::npos)
    return JwtError::kMalformed;
  std::string_view head_part = token.substr(0, dot1);
  std::string_view body_part = token.substr(dot1 + 1, dot2 - dot1 - 1);
  std::string_view sig_part = token.substr(dot2 + 1);
  if (head_part.empty() || body_part.empty() || sig_part.empty()) return JwtError::kMalformed;

  auto header = decode_object(head_part);
  if (!header) return JwtError::kMalformed;
  auto alg = header->find("alg");
  if (alg == header->end() || !alg->is_string() || alg->get_ref<const std::string&>() != "HS256")
    return JwtError::kAlgorithm;
  // Any crit header is refused, whatever its content.
  if (header->contains("crit")) return JwtError::kAlgorithm;
  if (secret.empty()) return JwtError::kNoKey;

  auto sig = base64url_decode(sig_part);
  if (!sig) return JwtError::kMalformed;
  // The MAC is computed over the token's own encoded text up to the second dot, not over a
  // re-encoding, so the bytes checked are exactly the bytes that were signed.
  std::string expected = hmac_sha256(secret, token.substr(0, dot2));
  if (!constant_time_equal(*sig, expected)) return JwtError::kSignature;

  // The claims are decoded only after the signature matched, so an unauthenticated body is never
  // parsed.
  auto claims = decode_object(body_part);
  if (!claims) return JwtError::kMalformed;
  auto exp = claims->find("exp");
  // exp is compared as a double against now, so now must use exp's unit. An exp equal to now
  // already counts as expired.
  if (exp == claims->end() || !exp->is_number() || exp->get<double>() <= static_cast<double>(now))
    return JwtError::kExpired;
  auto nbf = claims->find("nbf");
  // nbf is optional, but when present it must be a number no later than now. A future nbf is
  // reported as kExpired.
  if (nbf != claims->end() && (!nbf->is_number() || nbf->get<double>() > static_cast<double>(now)))
    return JwtError::kExpired;
  if (!audience.empty()) {
    auto aud = claims->find("aud");
    if (aud == claims->end() || !names_audience(*aud, audience)) return JwtError::kAudience;
  }
  return *std::move(claims);
}

}  // namespace tallo::auth
