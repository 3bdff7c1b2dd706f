// Accounts in auth_users and their JSON form. Times are microseconds since the epoch.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "db/db.h"

namespace tallo::auth {

struct User {
  std::string id;
  std::string email;
  std::optional<std::string> password_hash;
  std::optional<int64_t> email_confirmed_at;
  std::optional<int64_t> confirmation_sent_at;
  std::optional<int64_t> recovery_sent_at;
  std::optional<int64_t> last_sign_in_at;
  std::optional<int64_t> last_mail_at;
  std::optional<int64_t> banned_until;
  nlohmann::json user_meta = nlohmann::json::object();
  std::string identity_id;
  int64_t created_at = 0;
  int64_t updated_at = 0;

  bool confirmed() const { return email_confirmed_at.has_value(); }
};

std::optional<User> find_user_by_email(db::Connection& c, const std::string& email);
std::optional<User> find_user_by_id(db::Connection& c, const std::string& id);
// Throws db::Error{kUnique} when the e-mail is taken.
void insert_user(db::Connection& c, const User& u);
// Writes every mutable column of `u`.
void update_user(db::Connection& c, const User& u);

// The bare user object of GET/PUT /user and sign-up without a session.
nlohmann::json user_json(const User& u);

// Lower-cased, trimmed e-mail, or nothing when it is not a plausible address.
std::optional<std::string> normalize_email(const std::string& raw);

}  // namespace tallo::auth
