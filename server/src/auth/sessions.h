// Server-side sessions and their rotating refresh tokens. Refresh tokens carry 192
// random bits and are stored only as SHA-256 hashes; a token is revoked when it is
// exchanged, and a child records its parent so reuse can be recognised.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "auth/users.h"
#include "db/db.h"

namespace tallo::auth {

struct Session {
  std::string id;
  std::string user_id;
  std::string method;  // "password", "otp", "recovery", ...
  int64_t created_at = 0;
};

struct RefreshToken {
  std::string hash;
  std::string session_id;
  std::optional<int64_t> revoked_at;
};

// A new session with its first refresh token; returns the raw token.
std::string start_session(db::Connection& c, const Session& s, int64_t now_us);
// A new refresh token for a session, child of `parent_hash`; returns the raw token.
std::string add_refresh_token(db::Connection& c, const std::string& session_id,
                              const std::optional<std::string>& parent_hash, int64_t now_us);
std::optional<RefreshToken> find_refresh_token(db::Connection& c, const std::string& hash);
void revoke_refresh_token(db::Connection& c, const std::string& hash, int64_t now_us);
std::optional<Session> find_session(db::Connection& c, const std::string& id);
void touch_session(db::Connection& c, const std::string& id, int64_t now_us);

enum class Scope { kGlobal, kLocal, kOthers };
// Ends sessions of `user_id` (with their refresh tokens) by scope relative to `current`.
void end_sessions(db::Connection& c, const std::string& user_id, Scope scope,
                  const std::string& current);

struct TokenSettings {
  std::string secret;
  std::string issuer;
  int expiry_s = 3600;
};

// The token response body: a fresh access token for `session`, the refresh token and
// the user.
nlohmann::json token_response(const User& u, const Session& session,
                              const std::string& refresh_token, const TokenSettings& t);

}  // namespace tallo::auth
