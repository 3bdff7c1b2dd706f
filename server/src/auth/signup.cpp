// POST /signup: a new account, signed in at once (auto-confirm) or waiting for the
// confirmation mail.
#include "auth/errors.h"
#include "auth/password.h"
#include "auth/service.h"
#include "auth/tokens.h"

namespace tallo::auth {
namespace {

std::string string_field(const nlohmann::json& body, const char* key) {
  auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// What an already registered, confirmed address gets while confirmation is on: a
// user-shaped answer that tells nothing (random id, no identities) and sends no mail.
nlohmann::json decoy_user(const std::string& email, const nlohmann::json& meta) {
  User u;
  u.id = uuid_v4();
  u.email = email;
  u.user_meta = meta;
  u.created_at = u.updated_at = micros_now();
  u.confirmation_sent_at = u.created_at;
  nlohmann::json j = user_json(u);
  j["identities"] = nlohmann::json::array();
  return j;
}

}  // namespace

ApiResponse AuthService::signup(Call& call) {
  require_captcha(call);
  limit("sign-in", call.ip, cfg_.limits.sign_in_per_5min);
  if (cfg_.signup_disabled) fail(422, "signup_disabled", "Signups not allowed for this instance");
  std::string email = require_email(call.body, "To signup, please provide your email");
  std::string password = string_field(call.body, "password");
  if (password.empty()) fail(422, "validation_failed", "Signup requires a valid password");
  check_password_rules(password);
  nlohmann::json meta = nlohmann::json::object();
  if (auto d = call.body.find("data"); d != call.body.end() && d->is_object()) meta = *d;
  std::string redirect = redirect_target(call.req);

  // Hashing is slow: done before the write transaction so the writer is never held.
  const std::string hash = hash_password(password);
  enum class Outcome { kCreated, kExistsConfirmed, kResent } outcome = Outcome::kCreated;
  User user;
  std::optional<Mail> mail;
  db_.write([&](db::Connection& c) {
    int64_t now = micros_now();
    auto existing = find_user_by_email(c, email);
    if (existing && existing->confirmed()) {
      outcome = Outcome::kExistsConfirmed;
      return;
    }
    if (existing) {
      outcome = Outcome::kResent;
      user = *existing;
      user.password_hash = hash;
      user.user_meta = meta;
      user.updated_at = now;
    } else {
      user.id = uuid_v4();
      user.email = email;
      user.password_hash = hash;
      user.user_meta = meta;
      user.identity_id = uuid_v4();
      user.created_at = user.updated_at = now;
      insert_user(c, user);
    }
    if (!cfg_.auto_confirm) mail = prepare_otp_mail(c, user, OtpKind::kSignup, redirect);
    update_user(c, user);
  });
  if (mail) deliver(*mail);

  if (outcome == Outcome::kExistsConfirmed) {
    if (cfg_.auto_confirm) fail(422, "user_already_exists", "User already registered");
    return json(200, decoy_user(email, meta));
  }
  if (cfg_.auto_confirm) return issue_session(user, "password", true);
  return json(200, user_json(user));
}

}  // namespace tallo::auth
