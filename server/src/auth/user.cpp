// GET and PUT /user, POST /logout: the operations that act on the signed-in user and
// need its access token.
#include "auth/errors.h"
#include "auth/jwt.h"
#include "auth/password.h"
#include "auth/service.h"
#include "auth/tokens.h"
#include "http/principal.h"
#include "http/query.h"

namespace tallo::auth {

// Tokens of a session that has ended are refused even before they expire, because the session row
// is looked up as well as the signature.
std::pair<User, Session> AuthService::bearer_session(db::Connection& c, const ApiRequest& req) {
  auto h = req.headers.find("authorization");
  // A missing header and a header without a Bearer token both produce the 401 below.
  std::string token = h == req.headers.end() ? "" : http::bearer_of(h->second);
  if (token.empty()) fail(401, "no_authorization", "This endpoint requires a valid Bearer token");
  auto verified = jwt_verify(token, cfg_.jwt_secret, unix_now(), "authenticated");
  if (auto* err = std::get_if<JwtError>(&verified))
    fail(403, "bad_jwt", std::string("invalid JWT: ") + describe(*err));
  const auto& claims = std::get<nlohmann::json>(verified);
  auto sub = claims.find("sub");
  if (sub == claims.end() || !sub->is_string() || sub->get_ref<const std::string&>().empty())
    fail(403, "bad_jwt", "invalid JWT: invalid claim: missing sub claim");
  auto user = find_user_by_id(c, sub->get<std::string>());
  if (!user) fail(403, "user_not_found", "User from sub claim in JWT does not exist");
  auto sid = claims.find("session_id");
  std::optional<Session> session;
  if (sid != claims.end() && sid->is_string()) session = find_session(c, sid->get<std::string>());
  // The session must belong to the token's subject, so a valid token cannot point at another
  // user's session.
  if (!session || session->user_id != user->id)
    fail(403, "session_not_found", "Session from session_id claim in JWT does not exist");
  return {*user, *session};
}

ApiResponse AuthService::get_user(Call& call) {
  nlohmann::json body;
  // A read transaction is enough because GET /user changes nothing.
  db_.read([&](db::Connection& c) { body = user_json(bearer_session(c, call.req).first); });
  return json(200, body);
}

ApiResponse AuthService::put_user(Call& call) {
  std::optional<User> current;
  // bearer_session throws if the token fails, so current is always set past this point.
  db_.read([&](db::Connection& c) { current = bearer_session(c, call.req).first; });

  std::optional<std::string> new_hash;
  // A null password counts as no change, like an absent one.
  if (auto p = call.body.find("password"); p != call.body.end() && !p->is_null()) {
    if (!p->is_string()) fail(400, "validation_failed", "Password must be a string");
    std::string password = p->get<std::string>();
    check_password_rules(password);
    // A user without a stored hash skips the comparison.
    if (current->password_hash && verify_or_waste(password, current->password_hash))
      fail(422, "same_password", "New password should be different from the old password.");
    // Hashing is slow, so it is done here, before the write transaction, to keep the writer free.
    new_hash = hash_password(password);
  }
  if (auto e = call.body.find("email"); e != call.body.end() && e->is_string()) {
    auto email = normalize_email(e->get<std::string>());
    if (!email) fail(400, "validation_failed", "Unable to validate email address: invalid format");
    // An address equal to the current one after normalisation is accepted as no change.
    if (*email != current->email)
      fail(422, "validation_failed", "Changing the e-mail address is not supported");
  }
  const nlohmann::json* data = nullptr;
  // Points into call.body, which lives until the handler returns.
  if (auto d = call.body.find("data"); d != call.body.end() && d->is_object()) data = &*d;

  User user;
  db_.write([&](db::Connection& c) {
    // The user is looked up again inside the write so changes made since the first read are not
    // lost.
    auto [u, session] = bearer_session(c, call.req);
    if (data) {
      // Shallow merge: top-level keys are replaced, and a null value removes its key, e.g. {"x":
      // null} drops "x".
      for (const auto& [k, v] : data->items()) {
        if (v.is_null())
          u.user_meta.erase(k);
        else
          u.user_meta[k] = v;
      }
    }
    if (new_hash) {
      // A new password ends every other session and every pending mailed proof; the
      // session that changed it stays.
      u.password_hash = *new_hash;
      clear_otps(c, u.id);
      end_sessions(c, u.id, Scope::kOthers, session.id);
    }
    u.updated_at = micros_now();
    update_user(c, u);
    user = u;
  });
  return json(200, user_json(user));
}

ApiResponse AuthService::logout(Call& call) {
  // With no scope given, every session of the user ends.
  std::string scope_text = http::query_param(call.req.query, "scope").value_or("global");
  Scope scope;
  if (scope_text == "global")
    scope = Scope::kGlobal;
  else if (scope_text == "local")
    scope = Scope::kLocal;
  else if (scope_text == "others")
    scope = Scope::kOthers;
  else
    fail(400, "validation_failed", "Unsupported logout scope \"" + scope_text.substr(0, 40) + "\"");
  db_.write([&](db::Connection& c) {
    auto [u, session] = bearer_session(c, call.req);
    end_sessions(c, u.id, scope, session.id);
  });
  ApiResponse r;
  // 204 carries no body, so none is set.
  r.status = 204;
  return r;
}

}  // namespace tallo::auth
