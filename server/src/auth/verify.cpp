// Verification of mailed proofs: GET /verify (the link, answered with a redirect that
// carries the session in the fragment) and POST /verify (the 6-digit code or the link
// token).
#include "auth/errors.h"
#include "auth/service.h"
#include "auth/tokens.h"
#include "http/query.h"

namespace tallo::auth {
namespace {

// The name "email" accepts a proof of any kind. Any other name must resolve through kind_from_name
// to exactly the kind the proof was stored with, and a name that does not resolve is rejected.
bool type_accepts(const std::string& type, OtpKind kind) {
  if (type == "email") return true;
  auto wanted = kind_from_name(type);
  return wanted && *wanted == kind;
}

// Yields an empty string when the key is absent or its value is not a JSON string, such as null or
// a number. Callers therefore treat a missing field and a wrong-typed field alike.
std::string string_field(const nlohmann::json& body, const char* key) {
  auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The 303 status makes the browser follow the Location with a GET. no-store keeps the redirect,
// whose fragment may carry session tokens, out of caches.
ApiResponse see_other(const std::string& location) {
  ApiResponse r;
  r.status = 303;
  r.headers["Location"] = location;
  r.headers["Cache-Control"] = "no-store";
  return r;
}

}  // namespace

// Every failure (no match, type mismatch, expiry, vanished user) returns nullopt, so both verify
// routes answer them with one uniform error. It runs inside the caller's db_.write, so clearing
// the proofs and opening the session happen in the same write.
std::optional<nlohmann::json> AuthService::redeem(db::Connection& c,
                                                  const std::optional<OtpMatch>& match,
                                                  const std::string& type) {
  if (!match || !type_accepts(type, match->kind)) return std::nullopt;
  // The widening to int64_t before multiplying keeps the product in 64 bits. With otp_expiry_s =
  // 3600, a proof is refused once it is more than 3,600,000,000 µs old.
  if (micros_now() - match->created_at > int64_t{cfg_.otp_expiry_s} * 1000000) return std::nullopt;
  auto user = find_user_by_id(c, match->user_id);
  if (!user) return std::nullopt;
  clear_otps(c, user->id);
  // A recovery proof records the session method "recovery" and every other kind records "otp".
  const char* method = match->kind == OtpKind::kRecovery ? "recovery" : "otp";
  return open_session(c, *user, method, true);
}

ApiResponse AuthService::verify_link(Call& call) {
  const ApiRequest& req = call.req;
  std::string target = redirect_target(req);
  target = target.substr(0, target.find('#'));
  std::string type = http::query_param(req.query, "type").value_or("");
  std::string token = http::query_param(req.query, "token").value_or("");
  // A browser opens this link, so even the rate-limit refusal comes back as a redirect, with the
  // error carried in the fragment instead of an error status.
  if (!limiter_.allow("verify:" + call.ip, cfg_.limits.verify_per_5min, 300, micros_now() / 1000)) {
    return see_other(target +
                     "#error_code=over_request_rate_limit&error_description=Request+rate+limit+"
                     "reached&sb=");
  }
  std::optional<nlohmann::json> session;
  // Unlike POST, the link path does not accept the bare name "email" unless kind_from_name itself
  // resolves it. With an empty token, no database work is done.
  if (!token.empty() && kind_from_name(type)) {
    db_.write([&](db::Connection& c) { session = redeem(c, find_by_link(c, token), type); });
  }
  if (!session) {
    return see_other(target +
                     "#error=access_denied&error_code=otp_expired&error_description=Email+link+is+"
                     "invalid+or+has+expired&sb=");
  }
  const auto& s = *session;
  // Tokens and the type are form-encoded; the two expiry numbers are written as plain decimal
  // integers.
  std::string fragment =
      "access_token=" + http::form_encode(s["access_token"].get<std::string>()) +
      "&expires_at=" + std::to_string(s["expires_at"].get<int64_t>()) +
      "&expires_in=" + std::to_string(s["expires_in"].get<int64_t>()) +
      "&refresh_token=" + http::form_encode(s["refresh_token"].get<std::string>()) +
      "&sb=&token_type=bearer&type=" + http::form_encode(type);
  return see_other(target + "#" + fragment);
}

ApiResponse AuthService::verify_post(Call& call) {
  limit("verify", call.ip, cfg_.limits.verify_per_5min);
  std::string type = string_field(call.body, "type");
  if (type.empty()) fail(400, "validation_failed", "Verify requires a verification type");
  if (type != "email" && !kind_from_name(type))
    fail(400, "validation_failed", "Unsupported verification type");
  std::string token_hash = string_field(call.body, "token_hash");
  std::string token = string_field(call.body, "token");
  if (token_hash.empty() && token.empty())
    fail(400, "validation_failed", "Verify requires either a token or a token hash");

  std::optional<nlohmann::json> session;
  // When both token_hash and token are sent, token_hash wins and no e-mail is needed. A bare token
  // is treated as a short code and must be paired with the user's e-mail.
  if (!token_hash.empty()) {
    db_.write([&](db::Connection& c) { session = redeem(c, find_by_link(c, token_hash), type); });
  } else {
    std::string raw_email = string_field(call.body, "email");
    if (raw_email.empty()) fail(400, "validation_failed", "Verify requires an email");
    auto email = normalize_email(raw_email);
    if (!email) fail(422, "validation_failed", "Invalid email format");
    // Codes are short: guesses are also counted per address, whichever network they come from.
    limit("verify-email", *email, cfg_.limits.verify_per_5min);
    db_.write([&](db::Connection& c) {
      auto user = find_user_by_email(c, *email);
      // An unknown address leaves session empty, so it gets the same 403 as a wrong or expired
      // code.
      if (user) session = redeem(c, find_by_code(c, user->id, token), type);
    });
  }
  if (!session) fail(403, "otp_expired", "Token has expired or is invalid");
  return json(200, *session);
}

}  // namespace tallo::auth
