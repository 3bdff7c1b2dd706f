/*
 * Reads and writes auth user rows and turns a user into the JSON that clients receive. kColumns
 * fixes one column order that from_row reads by index and insert_user binds by position, so the
 * three must change together. update_user writes every changeable field back from the in-memory
 * User, so callers load a user, change it and save it whole within one transaction.
 * normalize_email gives the one stored form of an address, which the email lookup depends on.
 */
#include "auth/users.h"

#include <algorithm>

#include "auth/tokens.h"

namespace tallo::auth {
namespace {

// Any change here must move the indices in from_row and the values in insert_user with it.
constexpr const char* kColumns =
    "id, email, encrypted_password, email_confirmed_at, confirmation_sent_at, recovery_sent_at, "
    "last_sign_in_at, last_mail_at, banned_until, user_meta, identity_id, created_at, updated_at";

// An unset optional is stored as SQL NULL.
db::Value opt_value(const std::optional<int64_t>& v) {
  return v ? db::Value(*v) : db::Value(nullptr);
}

User from_row(const db::Row& r) {
  User u;
  u.id = r.text(0);
  u.email = r.text(1);
  u.password_hash = r.opt_text(2);
  u.email_confirmed_at = r.opt_integer(3);
  u.confirmation_sent_at = r.opt_integer(4);
  u.recovery_sent_at = r.opt_integer(5);
  u.last_sign_in_at = r.opt_integer(6);
  u.last_mail_at = r.opt_integer(7);
  u.banned_until = r.opt_integer(8);
  // Non-throwing parse; invalid or non-object metadata is read as an empty object, so user_meta is
  // always an object.
  auto meta = nlohmann::json::parse(r.text(9), nullptr, false);
  u.user_meta = meta.is_object() ? meta : nlohmann::json::object();
  u.identity_id = r.text(10);
  u.created_at = r.integer(11);
  u.updated_at = r.integer(12);
  return u;
}

std::optional<User> find_one(db::Connection& c, const std::string& where, const std::string& v) {
  // Only the fixed condition is built into the SQL; the searched value is always bound as a
  // parameter.
  auto res = c.query(std::string("SELECT ") + kColumns + " FROM auth_users WHERE " + where, {v});
  if (res.rows.empty()) return std::nullopt;
  return from_row(res.rows.front());
}

void put_time(nlohmann::json& j, const char* key, const std::optional<int64_t>& t) {
  // Unset times are left out of the JSON instead of written as null.
  if (t) j[key] = iso_time(*t);
}

}  // namespace

std::optional<User> find_user_by_email(db::Connection& c, const std::string& email) {
  return find_one(c, "email = ?", email);
}

std::optional<User> find_user_by_id(db::Connection& c, const std::string& id) {
  return find_one(c, "id = ?", id);
}

void insert_user(db::Connection& c, const User& u) {
  c.query(
      std::string("INSERT INTO auth_users (") + kColumns +
          ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {u.id, u.email, u.password_hash ? db::Value(*u.password_hash) : db::Value(nullptr),
       opt_value(u.email_confirmed_at), opt_value(u.confirmation_sent_at),
       opt_value(u.recovery_sent_at), opt_value(u.last_sign_in_at), opt_value(u.last_mail_at),
       opt_value(u.banned_until), u.user_meta.dump(), u.identity_id, u.created_at, u.updated_at});
}

void update_user(db::Connection& c, const User& u) {
  // id, identity_id and created_at are never rewritten; every other field is saved from u as it
  // is.
  c.query(
      "UPDATE auth_users SET email = ?, encrypted_password = ?, email_confirmed_at = ?, "
      "confirmation_sent_at = ?, recovery_sent_at = ?, last_sign_in_at = ?, last_mail_at = ?, "
      "banned_until = ?, user_meta = ?, updated_at = ? WHERE id = ?",
      {u.email, u.password_hash ? db::Value(*u.password_hash) : db::Value(nullptr),
       opt_value(u.email_confirmed_at), opt_value(u.confirmation_sent_at),
       opt_value(u.recovery_sent_at), opt_value(u.last_sign_in_at), opt_value(u.last_mail_at),
       opt_value(u.banned_until), u.user_meta.dump(), u.updated_at, u.id});
}

nlohmann::json user_json(const User& u) {
  nlohmann::json j = {{"id", u.id},
                      {"aud", "authenticated"},
                      {"role", "authenticated"},
                      {"email", u.email},
                      {"phone", ""}};
  put_time(j, "email_confirmed_at", u.email_confirmed_at);
  put_time(j, "confirmation_sent_at", u.confirmation_sent_at);
  // confirmed_at repeats email_confirmed_at, since email is the only confirmation there is.
  put_time(j, "confirmed_at", u.email_confirmed_at);
  put_time(j, "recovery_sent_at", u.recovery_sent_at);
  put_time(j, "last_sign_in_at", u.last_sign_in_at);
  put_time(j, "banned_until", u.banned_until);
  j["app_metadata"] = {{"provider", "email"}, {"providers", {"email"}}};
  j["user_metadata"] = u.user_meta;
  // Every user gets exactly one email identity, built from the user row itself.
  nlohmann::json identity = {{"identity_id", u.identity_id},
                             {"id", u.id},
                             {"user_id", u.id},
                             {"identity_data",
                              {{"email", u.email},
                               {"email_verified", u.confirmed()},
                               {"phone_verified", false},
                               {"sub", u.id}}},
                             {"provider", "email"},
                             {"created_at", iso_time(u.created_at)},
                             {"updated_at", iso_time(u.updated_at)},
                             {"email", u.email}};
  put_time(identity, "last_sign_in_at", u.last_sign_in_at);
  j["identities"] = nlohmann::json::array({identity});
  j["created_at"] = iso_time(u.created_at);
  j["updated_at"] = iso_time(u.updated_at);
  j["is_anonymous"] = false;
  return j;
}

std::optional<std::string> normalize_email(const std::string& raw) {
  // Only spaces and tabs are trimmed; an input made of them alone is refused.
  auto b = raw.find_first_not_of(" \t");
  if (b == std::string::npos) return std::nullopt;
  auto e = raw.find_last_not_of(" \t");
  std::string s = raw.substr(b, e - b + 1);
  // 254 bounds the trimmed address, checked before lowercasing.
  if (s.size() > 254) return std::nullopt;
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto at = s.find('@');
  // Exactly one "@", with at least one character before it.
  if (at == std::string::npos || at == 0 || s.find('@', at + 1) != std::string::npos)
    return std::nullopt;
  std::string domain = s.substr(at + 1);
  auto dot = domain.find('.');
  // Domain needs a dot that is neither first nor last and no empty label; an empty domain stops at
  // the first test, before back() is read.
  if (dot == std::string::npos || dot == 0 || domain.back() == '.' ||
      domain.find("..") != std::string::npos)
    return std::nullopt;
  for (unsigned char c : s) {
    // Control characters, space, DEL and the listed punctuation are refused anywhere in the
    // address.
    if (c <= 0x20 || c == 0x7f || c == '<' || c == '>' || c == '(' || c == ')' || c == ',' ||
        c == ';' || c == ':' || c == '\\' || c == '"' || c == '[' || c == ']')
      return std::nullopt;
  }
  return s;
}

}  // namespace tallo::auth
