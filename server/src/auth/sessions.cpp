/*
 * Stores sessions and the refresh tokens that renew them, and builds the token response sent to
 * clients. A session row is written first, then a refresh token tied to it; later tokens record
 * the hash of the token they replace. Only SHA-256 hashes of refresh tokens reach the database, so
 * callers look tokens up by hashing what the client sent. Every function works on the caller's
 * connection, so it takes part in the caller's transaction.
 */
#include "auth/sessions.h"

#include "auth/jwt.h"
#include "auth/tokens.h"

namespace tallo::auth {

std::string start_session(db::Connection& c, const Session& s, int64_t now_us) {
  // refreshed_at starts equal to the caller's time, and touch_session moves it on later refreshes.
  c.query(
      "INSERT INTO auth_sessions (id, user_id, method, created_at, refreshed_at) "
      "VALUES (?, ?, ?, ?, ?)",
      {s.id, s.user_id, s.method, s.created_at, now_us});
  // The first token of a session has no parent.
  return add_refresh_token(c, s.id, std::nullopt, now_us);
}

std::string add_refresh_token(db::Connection& c, const std::string& session_id,
                              const std::optional<std::string>& parent_hash, int64_t now_us) {
  // 24 random bytes encode to 32 base64url characters.
  std::string token = random_token(24);
  c.query(
      "INSERT INTO auth_refresh_tokens (token_hash, session_id, parent_hash, revoked_at, "
      "created_at) VALUES (?, ?, ?, NULL, ?)",
      {sha256_hex(token), session_id, parent_hash ? db::Value(*parent_hash) : db::Value(nullptr),
       now_us});
  return token;
}

std::optional<RefreshToken> find_refresh_token(db::Connection& c, const std::string& hash) {
  // Locked on PostgreSQL so two racing refreshes of one token rotate it one after the other.
  auto res = c.query(
      "SELECT token_hash, session_id, revoked_at FROM auth_refresh_tokens WHERE token_hash = ?" +
          std::string(c.dialect().for_update()),
      {hash});
  if (res.rows.empty()) return std::nullopt;
  const auto& r = res.rows.front();
  // revoked_at stays empty for a live token; a set value means it was already exchanged.
  return RefreshToken{r.text(0), r.text(1), r.opt_integer(2)};
}

void revoke_refresh_token(db::Connection& c, const std::string& hash, int64_t now_us) {
  // The IS NULL condition keeps the first revocation time when a token is revoked twice.
  c.query(
      "UPDATE auth_refresh_tokens SET revoked_at = ? WHERE token_hash = ? AND revoked_at IS NULL",
      {now_us, hash});
}

std::optional<Session> find_session(db::Connection& c, const std::string& id) {
  auto res =
      c.query("SELECT id, user_id, method, created_at FROM auth_sessions WHERE id = ?", {id});
  if (res.rows.empty()) return std::nullopt;
  const auto& r = res.rows.front();
  return Session{r.text(0), r.text(1), r.text(2), r.integer(3)};
}

// Only refreshed_at changes; created_at keeps the original sign-in time used in the "amr" claim.
void touch_session(db::Connection& c, const std::string& id, int64_t now_us) {
  c.query("UPDATE auth_sessions SET refreshed_at = ? WHERE id = ?", {now_us, id});
}

void end_sessions(db::Connection& c, const std::string& user_id, Scope scope,
                  const std::string& current) {
  // Tokens first: both databases then need no cascading delete.
  switch (scope) {
    case Scope::kGlobal:
      c.query(
          "DELETE FROM auth_refresh_tokens WHERE session_id IN "
          "(SELECT id FROM auth_sessions WHERE user_id = ?)",
          {user_id});
      c.query("DELETE FROM auth_sessions WHERE user_id = ?", {user_id});
      break;
    case Scope::kLocal:
      c.query("DELETE FROM auth_refresh_tokens WHERE session_id = ?", {current});
      // Matching user_id as well keeps a session id of another user from being deleted here.
      c.query("DELETE FROM auth_sessions WHERE id = ? AND user_id = ?", {current, user_id});
      break;
    case Scope::kOthers:
      c.query(
          "DELETE FROM auth_refresh_tokens WHERE session_id IN "
          "(SELECT id FROM auth_sessions WHERE user_id = ? AND id <> ?)",
          {user_id, current});
      // The current session and its tokens survive; kOthers is what a password change uses.
      c.query("DELETE FROM auth_sessions WHERE user_id = ? AND id <> ?", {user_id, current});
      break;
  }
}

nlohmann::json token_response(const User& u, const Session& session,
                              const std::string& refresh_token, const TokenSettings& t) {
  int64_t iat = unix_now();
  // With the default expiry of 3600 the token lives one hour and expires_in is 3600.
  int64_t exp = iat + t.expiry_s;
  nlohmann::json app_meta = {{"provider", "email"}, {"providers", {"email"}}};
  nlohmann::json claims = {
      {"iss", t.issuer},
      {"sub", u.id},
      {"aud", "authenticated"},
      {"exp", exp},
      {"iat", iat},
      {"email", u.email},
      {"phone", ""},
      {"app_metadata", app_meta},
      {"user_metadata", u.user_meta},
      {"role", "authenticated"},
      {"aal", "aal1"},
      {"amr", {{{"method", session.method}, {"timestamp", session.created_at / 1000000}}}},
      {"session_id", session.id},
      {"is_anonymous", false}};
  return {{"access_token", jwt_sign_hs256(claims, t.secret)},
          {"token_type", "bearer"},
          {"expires_in", exp - iat},
          {"expires_at", exp},
          {"refresh_token", refresh_token},
          {"user", user_json(u)}};
}

}  // namespace tallo::auth
