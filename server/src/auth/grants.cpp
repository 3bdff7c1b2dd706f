// POST /token: the password grant and the refresh-token grant with rotation.
#include "auth/errors.h"
#include "auth/password.h"
#include "auth/service.h"
#include "auth/tokens.h"
#include "http/query.h"

namespace tallo::auth {

// The grant comes from the query string, not the body; any other value, including a missing one,
// is refused with 400.
ApiResponse AuthService::token(Call& call) {
  std::string grant = http::query_param(call.req.query, "grant_type").value_or("");
  if (grant == "password") return password_grant(call);
  if (grant == "refresh_token") return refresh_grant(call);
  fail(400, "invalid_credentials", "unsupported_grant_type");
}

ApiResponse AuthService::password_grant(Call& call) {
  require_captcha(call);
  limit("sign-in", call.ip, cfg_.limits.sign_in_per_5min);
  auto e = call.body.find("email");
  if (e == call.body.end() || !e->is_string() || e->get_ref<const std::string&>().empty())
    fail(400, "validation_failed", "missing email or phone");
  auto p = call.body.find("password");
  std::string password = p != call.body.end() && p->is_string() ? p->get<std::string>() : "";

  std::optional<User> user;
  // An address that does not normalize skips the lookup, but it still goes through verify_or_waste
  // and gets the same invalid_credentials answer.
  if (auto email = normalize_email(e->get<std::string>())) {
    db_.read([&](db::Connection& c) { user = find_user_by_email(c, *email); });
  }
  // An unknown address costs one hash check too, so timing does not tell it apart.
  bool ok = verify_or_waste(password, user ? user->password_hash : std::nullopt);
  if (!user || !ok) fail(400, "invalid_credentials", "Invalid login credentials");
  // The ban and confirmation checks come only after the password matched, so their distinct
  // messages reach only someone who knows the password.
  if (user->banned_until && *user->banned_until > micros_now())
    fail(400, "user_banned", "User is banned");
  if (!user->confirmed()) fail(400, "email_not_confirmed", "Email not confirmed");
  return issue_session(*user, "password", false);
}

ApiResponse AuthService::refresh_grant(Call& call) {
  limit("refresh", call.ip, cfg_.limits.refresh_per_5min);
  auto t = call.body.find("refresh_token");
  // This refusal uses the OAuth body shape, unlike the other refusals of this grant.
  if (t == call.body.end() || !t->is_string() || t->get_ref<const std::string&>().empty()) {
    AuthFailure f{400, "invalid_request", "refresh_token required"};
    f.oauth_shape = true;
    throw f;
  }
  const std::string hash = sha256_hex(t->get<std::string>());
  std::optional<AuthFailure> refusal;
  nlohmann::json body;
  db_.write([&](db::Connection& c) {
    // Cleared on entry, so if the write callback runs more than once, only the last run's refusal
    // counts.
    refusal.reset();
    int64_t now = micros_now();
    auto token = find_refresh_token(c, hash);
    if (!token) {
      // Refusals leave the callback by a normal return and are thrown only after db_.write, so the
      // callback never exits by exception, even on the reuse path after it has ended sessions.
      refusal = AuthFailure{400, "refresh_token_not_found",
                            "Invalid Refresh Token: Refresh Token Not Found"};
      return;
    }
    auto session = find_session(c, token->session_id);
    auto user = session ? find_user_by_id(c, session->user_id) : std::nullopt;
    if (!session || !user) {
      refusal =
          AuthFailure{400, "session_not_found", "Invalid Refresh Token: No Valid Session Found"};
      return;
    }
    if (token->revoked_at) {
      // Tabs and reloads race to refresh: a just-rotated token still works briefly and
      // yields another child. Later reuse means the token leaked, so the whole session
      // family ends.
      if (now - *token->revoked_at > int64_t{cfg_.refresh_reuse_s} * 1000000) {
        end_sessions(c, user->id, Scope::kLocal, session->id);
        refusal =
            AuthFailure{400, "refresh_token_already_used", "Invalid Refresh Token: Already Used"};
        return;
      }
    } else {
      revoke_refresh_token(c, hash, now);
    }
    // The child is linked to the parent's hash and to the same session, whether the parent was
    // just revoked here or was already revoked within the reuse window.
    std::string child = add_refresh_token(c, session->id, hash, now);
    touch_session(c, session->id, now);
    body = token_response(*user, *session, child, tokens_);
  });
  if (refusal) throw *refusal;
  return json(200, body);
}

}  // namespace tallo::auth
