// The auth service behind /auth/v1: sign-up, password and refresh-token grants,
// recovery and one-time code mails, verification, the user, sign-out and JWKS. Answers
// what supabase-js v2 expects, refusals included.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "api.h"
#include "auth/mailer.h"
#include "auth/one_time.h"
#include "auth/rate_limit.h"
#include "auth/sessions.h"
#include "auth/users.h"
#include "config/config.h"
#include "db/db.h"

namespace tallo::auth {

class AuthService {
 public:
  AuthService(const config::Config& cfg, db::Database& db, Mailer& mailer);

  // `req.path` is the part after "/auth/v1/". The API key has been checked by the edge
  // (except for GET verify, which browsers open from a mail).
  ApiResponse handle(const ApiRequest& req, const std::string& remote_ip);

  RateLimiter& limiter() { return limiter_; }

 private:
  struct Call {
    const ApiRequest& req;
    std::string ip;
    nlohmann::json body;
  };

  ApiResponse signup(Call& call);
  ApiResponse token(Call& call);
  ApiResponse password_grant(Call& call);
  ApiResponse refresh_grant(Call& call);
  ApiResponse recover(Call& call);
  ApiResponse otp(Call& call);
  ApiResponse verify_post(Call& call);
  ApiResponse verify_link(Call& call);
  ApiResponse get_user(Call& call);
  ApiResponse put_user(Call& call);
  ApiResponse logout(Call& call);

  // Shared steps of the flows; each throws AuthFailure.
  void require_captcha(Call& call);
  void limit(const std::string& bucket, const std::string& who, int per_5min);
  void check_password_rules(const std::string& password);
  std::string require_email(const nlohmann::json& body, const char* missing_message);
  // Issues a proof of `kind` for `u` inside a write transaction, after the per-user
  // interval and the global mail budget, and returns the mail to send once committed
  // (the writer is never held while mail goes out). Updates `u`'s mail times.
  Mail prepare_otp_mail(db::Connection& c, User& u, OtpKind kind, const std::string& redirect_to);
  void deliver(const Mail& mail);
  std::string redirect_target(const ApiRequest& req) const;
  // The verified user and session of the Bearer access token of /user and /logout.
  std::pair<User, Session> bearer_session(db::Connection& c, const ApiRequest& req);
  ApiResponse issue_session(User& u, const std::string& method, bool confirm_email);
  // Inside a write transaction: signs `u` in and returns the token response body.
  nlohmann::json open_session(db::Connection& c, User& u, const std::string& method,
                              bool confirm_email);
  // Inside a write transaction: checks and spends a mailed proof, then signs its user in.
  // Nothing when the proof is unknown, of another kind or expired.
  std::optional<nlohmann::json> redeem(db::Connection& c, const std::optional<OtpMatch>& match,
                                       const std::string& type);
  ApiResponse json(int status, const nlohmann::json& body) const;

  const config::Config& cfg_;
  db::Database& db_;
  Mailer& mailer_;
  RateLimiter limiter_;
  TokenSettings tokens_;
};

}  // namespace tallo::auth
