// Arbitrary Authorization headers through token verification and the edge's principal.
#include <cstdint>
#include <string>

#include "auth/jwt.h"
#include "http/principal.h"

// The same bytes go through the token verifier and the edge authenticator, with a fixed secret and
// a fixed clock value, so results never depend on wall time.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string secret(40, 'k');
  std::string text(reinterpret_cast<const char*>(data), size);
  auto r = tallo::auth::jwt_verify(text, secret, 1767225600, "authenticated");
  // Claims returned by verification must form a JSON object.
  if (std::holds_alternative<nlohmann::json>(r) && !std::get<nlohmann::json>(r).is_object())
    __builtin_trap();
  tallo::ApiRequest req;
  req.headers["apikey"] = "pk";
  req.headers["authorization"] = text;
  auto who = tallo::http::authenticate(req, "pk", secret, 1767225600);
  // Any refusal from authenticate must be a 401, while a Principal passes.
  if (auto* refusal = std::get_if<tallo::ApiResponse>(&who); refusal && refusal->status != 401)
    __builtin_trap();
  return 0;
}
