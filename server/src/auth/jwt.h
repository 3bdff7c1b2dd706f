// JSON Web Tokens signed with HMAC-SHA-256. Verification accepts only HS256 (no
// "none", no switching to another algorithm), refuses empty keys, and checks expiry,
// not-before and, when asked, the audience.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tallo::auth {

enum class JwtError {
  kMalformed,  // not three base64url parts of JSON objects
  kAlgorithm,  // alg other than HS256, or "crit" headers we do not understand
  kNoKey,      // the server has no usable key
  kSignature,  // signature does not match
  kExpired,    // exp missing or passed, or nbf in the future
  kAudience,   // aud does not name the expected audience
};

// Short English reason for logs and error bodies; never includes the token.
const char* describe(JwtError e);

std::string jwt_sign_hs256(const nlohmann::json& claims, std::string_view secret);

// Returns the claims of a valid token. `audience` empty = not checked.
std::variant<nlohmann::json, JwtError> jwt_verify(std::string_view token, std::string_view secret,
                                                  int64_t now, std::string_view audience = {});

inline constexpr size_t kMaxJwtBytes = 8192;

}  // namespace tallo::auth
