/*
 * Works out who is calling a /rest/v1 route from its headers. `check_api_key` runs first and
 * answers the gateway's 401 when the apikey header or query parameter is missing or differs from
 * the configured key. `authenticate` then reads the Bearer token through `bearer_of` and turns it
 * into a Principal or into a PostgREST 401. That Principal is anonymous, or a user id and email
 * taken from the JWT claims, and it also carries any staff session header.
 */
#include "http/principal.h"

#include "auth/jwt.h"
#include "http/errors.h"
#include "http/query.h"

namespace tallo::http {
namespace {

std::string header(const ApiRequest& req, const char* name) {
  auto it = req.headers.find(name);
  return it == req.headers.end() ? std::string() : it->second;
}

ApiResponse jwt_refusal(const std::string& code, const std::string& message) {
  ApiResponse r = pgrst_error(401, code, message);
  // The description echoes the message inside quotes, so messages here must not contain a double
  // quote.
  r.headers["WWW-Authenticate"] =
      "Bearer error=\"invalid_token\", error_description=\"" + message + "\"";
  return r;
}

}  // namespace

std::string api_key_of(const ApiRequest& req) {
  std::string key = header(req, "apikey");
  // The header wins; the query parameter is only read when the header is empty.
  if (key.empty()) key = query_param(req.query, "apikey").value_or("");
  return key;
}

std::optional<ApiResponse> check_api_key(const ApiRequest& req, const std::string& key) {
  std::string given = api_key_of(req);
  if (given.empty()) {
    return gateway_error(401, "No API key found in request",
                         "No `apikey` request header or url param was found.");
  }
  if (given != key) {
    return gateway_error(401, "Invalid API key",
                         "Double check your Supabase `anon` or `service_role` API key.");
  }
  return std::nullopt;
}

std::string bearer_of(const std::string& authorization) {
  size_t i = 0;
  while (i < authorization.size() && authorization[i] == ' ') ++i;
  // At least "bearer" plus one more character must remain; "Bearer" alone gives empty.
  if (authorization.size() - i < 7) return {};
  std::string scheme = authorization.substr(i, 6);
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The scheme is compared case-insensitively and must be followed by a space.
  if (scheme != "bearer" || authorization[i + 6] != ' ') return {};
  size_t start = authorization.find_first_not_of(' ', i + 6);
  if (start == std::string::npos) return {};
  size_t end = authorization.find_last_not_of(' ');
  // Trims spaces on both sides: "  Bearer abc " yields "abc".
  std::string token = authorization.substr(start, end - start + 1);
  // A token with an inner space, such as "Bearer a b", is refused as a whole.
  if (token.find(' ') != std::string::npos) return {};
  return token;
}

std::variant<Principal, ApiResponse> authenticate(const ApiRequest& req, const std::string& key,
                                                  const std::string& jwt_secret, int64_t now) {
  Principal who;
  std::string staff = header(req, "x-tallo-session");
  // The staff session travels on its own header and is kept whether or not a user token is
  // present.
  if (!staff.empty()) who.staff_token = staff;
  std::string token = bearer_of(header(req, "authorization"));
  // No token, or a Bearer that repeats the API key, means the anonymous role, so a client may send
  // its key in both headers.
  if (token.empty() || token == key || token == api_key_of(req)) return who;

  auto verified = auth::jwt_verify(token, jwt_secret, now);
  if (auto* err = std::get_if<auth::JwtError>(&verified)) {
    switch (*err) {
      case auth::JwtError::kExpired:
        return jwt_refusal("PGRST303", "JWT expired");
      case auth::JwtError::kMalformed:
        return jwt_refusal("PGRST301", "Expected 3 parts in JWT or a valid encoding");
      case auth::JwtError::kAlgorithm:
      case auth::JwtError::kNoKey:
        return jwt_refusal("PGRST301", "No suitable key or wrong key type");
      // Any other verification failure, such as a bad signature, gets the generic message.
      default:
        return jwt_refusal("PGRST301", "JWT cryptographic operation failed");
    }
  }
  const auto& claims = std::get<nlohmann::json>(verified);
  auto text_claim = [&](const char* name) {
    auto it = claims.find(name);
    return it != claims.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  std::string role = text_claim("role");
  // An anon-role token is accepted but grants nothing beyond the anonymous principal.
  if (role == "anon") return who;
  std::string sub = text_claim("sub");
  // A user principal needs role and aud both equal to "authenticated" and a non-empty sub;
  // anything else is refused, not downgraded.
  if (role != "authenticated" || sub.empty() || text_claim("aud") != "authenticated") {
    return jwt_refusal("PGRST301", "JWT claims are not accepted");
  }
  who.user_id = sub;
  who.email = text_claim("email");
  return who;
}

}  // namespace tallo::http
