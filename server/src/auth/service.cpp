/*
 * Routes /auth/v1 requests to the flow handlers and holds the steps they share. handle parses a
 * JSON body for POST and PUT, picks a handler by path and method, and turns any AuthFailure or
 * other exception into an error response, adding the API version header when the client asked for
 * a recent enough one. The shared checks (rate limit, CAPTCHA, password rules, email) refuse by
 * throwing, so a handler just calls them in order before its own work. Sign-in happens inside one
 * database write: the user row is updated, a session and its first refresh token are stored, and
 * the signed token response is built from them.
 */
#include "auth/service.h"

#include <chrono>
#include <cstdio>

#include "auth/captcha.h"
#include "auth/errors.h"
#include "auth/password.h"
#include "auth/tokens.h"
#include "http/query.h"

namespace tallo::auth {
namespace {

// True only for a header of the shape dddd-dd-dd that is not below kApiVersion; with that fixed
// width of digits, plain string comparison orders versions the way their numbers do.
bool names_2024_api(const ApiRequest& req) {
  auto it = req.headers.find("x-supabase-api-version");
  if (it == req.headers.end()) return false;
  const std::string& v = it->second;
  // Length and dash positions are checked before the digit loop, so every index it reads is in
  // range.
  if (v.size() != 10 || v[4] != '-' || v[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!std::isdigit(static_cast<unsigned char>(v[i]))) return false;
  return v >= kApiVersion;
}

// Uses the monotonic clock, so a wall-clock change cannot reopen or stretch a rate-limit window.
int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

AuthService::AuthService(const config::Config& cfg, db::Database& db, Mailer& mailer)
    : cfg_(cfg), db_(db), mailer_(mailer) {
  // The issuer becomes the "iss" claim of every access token that token_response signs.
  tokens_.secret = cfg.jwt_secret;
  tokens_.issuer = cfg.api_url + "/auth/v1";
  tokens_.expiry_s = cfg.jwt_expiry_s;
  (void)verify_or_waste("", std::nullopt);  // builds the dummy hash before the first sign-in
}

ApiResponse AuthService::json(int status, const nlohmann::json& body) const {
  ApiResponse r;
  r.status = status;
  r.headers["Content-Type"] = "application/json";
  // The replace handler turns invalid UTF-8 in stored strings into U+FFFD rather than throwing
  // while the response is being written.
  r.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return r;
}

ApiResponse AuthService::handle(const ApiRequest& req, const std::string& remote_ip) {
  // Read before the try block so that error responses also get the version header and the newer
  // error shape.
  const bool v2024 = names_2024_api(req);
  Call call{req, remote_ip, nlohmann::json::object()};
  ApiResponse out;
  try {
    const std::string& m = req.method;
    const std::string& p = req.path;
    // Without a body, or for other methods, call.body stays an empty object, so handlers' field
    // lookups just find nothing.
    if ((m == "POST" || m == "PUT") && !req.body.empty()) {
      // Non-throwing parse: bad JSON comes back as a discarded value; a valid array or scalar is
      // refused too, because handlers read named fields.
      call.body = nlohmann::json::parse(req.body, nullptr, false);
      if (call.body.is_discarded() || !call.body.is_object())
        fail(400, "bad_json", "Could not parse request body as JSON");
    }
    auto known = [&](const char* path, const char* method) { return p == path && m == method; };
    if (known("signup", "POST"))
      out = signup(call);
    else if (known("token", "POST"))
      out = token(call);
    else if (known("recover", "POST"))
      out = recover(call);
    else if (known("otp", "POST") || known("magiclink", "POST"))
      out = otp(call);
    else if (known("verify", "POST"))
      out = verify_post(call);
    else if (known("verify", "GET") || known("verify", "HEAD"))
      out = verify_link(call);
    else if (known("user", "GET") || known("user", "HEAD"))
      out = get_user(call);
    else if (known("user", "PUT"))
      out = put_user(call);
    else if (known("logout", "POST"))
      out = logout(call);
    else if (p == ".well-known/jwks.json" && (m == "GET" || m == "HEAD")) {
      // Access tokens are HS256: the shared secret is never published, so the set is empty
      // and clients check tokens through GET /user.
      out = json(200, {{"keys", nlohmann::json::array()}});
      // Clients may cache the key set for ten minutes.
      out.headers["Cache-Control"] = "public, max-age=600";
    } else if (p == "settings" && m == "GET") {
      out = json(200, {{"external", {{"email", true}, {"phone", false}}},
                       {"disable_signup", cfg_.signup_disabled},
                       {"mailer_autoconfirm", cfg_.auto_confirm},
                       {"phone_autoconfirm", false},
                       {"sms_provider", ""},
                       {"saml_enabled", false}});
    } else if (p == "health" && m == "GET") {
      out = json(200, {{"version", "tallo"},
                       {"name", "Tallo Auth"},
                       {"description", "Accounts and sessions of the Tallo POS backend"}});
    } else {
      fail(404, "not_found", "Not found");
    }
  } catch (const AuthFailure& f) {
    // Expected refusals keep their own status and code.
    out = failure_response(f, v2024);
  } catch (const std::exception& e) {
    // Only the log gets the exception text; the client sees the generic unexpected_failure
    // message.
    fprintf(stderr, "auth: %s /auth/v1/%s failed: %s\n", req.method.c_str(), req.path.c_str(),
            e.what());
    out = failure_response({500, "unexpected_failure", kUnexpected}, v2024);
  }
  if (v2024) out.headers["X-Supabase-Api-Version"] = kApiVersion;
  return out;
}

void AuthService::limit(const std::string& bucket, const std::string& who, int per_5min) {
  if (!limiter_.allow(bucket + ":" + who, per_5min, 300, now_ms()))
    fail(429, "over_request_rate_limit", "Request rate limit reached");
}

void AuthService::require_captcha(Call& call) {
  // No secret configured means CAPTCHA is off and every request passes.
  if (cfg_.captcha_secret.empty()) return;
  std::string token;
  auto sec = call.body.find("gotrue_meta_security");
  if (sec != call.body.end() && sec->is_object()) {
    auto t = sec->find("captcha_token");
    if (t != sec->end() && t->is_string()) token = t->get<std::string>();
  }
  if (token.empty())
    fail(400, "captcha_failed", "captcha protection: request disallowed (no captcha_token found)");
  auto verdict = verify_captcha(cfg_.captcha_verify_url, cfg_.captcha_secret, token, call.ip);
  // fail throws, so the rejected and unavailable cases never fall through into the next case.
  switch (verdict.outcome) {
    case CaptchaVerdict::Outcome::kPassed:
      return;
    case CaptchaVerdict::Outcome::kRejected:
      fail(400, "captcha_failed",
           "captcha protection: request disallowed (" + verdict.error_codes + ")");
    case CaptchaVerdict::Outcome::kUnavailable:
      fprintf(stderr, "auth: CAPTCHA verification service did not answer\n");
      fail(500, "unexpected_failure", kUnexpected);
  }
}

void AuthService::check_password_rules(const std::string& password) {
  // The upper bound counts bytes, while the lower bound below counts characters.
  if (password.size() > 72)
    fail(400, "validation_failed", "Password cannot be longer than 72 characters");
  // Counted in characters, not bytes: a multi-byte letter is one character.
  size_t chars = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "é" (0xC3 0xA9) counts
  // once.
  for (unsigned char c : password)
    if ((c & 0xC0) != 0x80) ++chars;
  if (chars < 6) {
    AuthFailure f{422, "weak_password", "Password should be at least 6 characters."};
    // Extra fields merged into the error body so clients can show which rule failed.
    f.extra = {{"weak_password", {{"reasons", {"length"}}}}};
    throw f;
  }
}

std::string AuthService::require_email(const nlohmann::json& body, const char* missing_message) {
  auto it = body.find("email");
  if (it == body.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
    fail(400, "validation_failed", missing_message);
  // The stored form is the normalised one, so a lookup by address matches however the user typed
  // it.
  auto email = normalize_email(it->get<std::string>());
  if (!email) fail(400, "validation_failed", "Unable to validate email address: invalid format");
  return *email;
}

nlohmann::json AuthService::open_session(db::Connection& c, User& u, const std::string& method,
                                         bool confirm_email) {
  int64_t now = micros_now();
  // An already set confirmation time is kept; only the first confirmation records one.
  if (confirm_email && !u.email_confirmed_at) u.email_confirmed_at = now;
  u.last_sign_in_at = now;
  u.updated_at = now;
  update_user(c, u);
  Session s{uuid_v4(), u.id, method, now};
  std::string refresh = start_session(c, s, now);
  // The raw refresh token exists only here and in the response; the table holds its hash.
  return token_response(u, s, refresh, tokens_);
}

ApiResponse AuthService::issue_session(User& u, const std::string& method, bool confirm_email) {
  nlohmann::json body;
  // The user update, the session and the refresh token commit together or not at all.
  db_.write([&](db::Connection& c) { body = open_session(c, u, method, confirm_email); });
  return json(200, body);
}

}  // namespace tallo::auth
