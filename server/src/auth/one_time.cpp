/*
 * Stores and looks up mailed one-time proofs in auth_one_time_tokens. issue_otp deletes the user's
 * proof of that kind and inserts a fresh one that holds only SHA-256 hashes of the link token and
 * of "user_id:code". find_by_link and find_by_code hash their input the same way to match it.
 * clear_otps deletes all of a user's proofs.
 */
#include "auth/one_time.h"

#include "auth/tokens.h"

namespace tallo::auth {
namespace {

// Salting with the user id makes the same six digits hash differently for each user, so a code can
// only be looked up together with its user.
std::string code_hash(const std::string& user_id, const std::string& code) {
  return sha256_hex(user_id + ":" + code);
}

// Expects the columns user_id, kind and created_at in that order. A row whose kind name is unknown
// gives nullopt.
std::optional<OtpMatch> first_match(const db::Result& res) {
  if (res.rows.empty()) return std::nullopt;
  const auto& r = res.rows.front();
  auto kind = kind_from_name(r.text(1));
  if (!kind) return std::nullopt;
  return OtpMatch{r.text(0), *kind, r.integer(2)};
}

}  // namespace

const char* kind_name(OtpKind k) {
  switch (k) {
    case OtpKind::kSignup:
      return "signup";
    case OtpKind::kRecovery:
      return "recovery";
    case OtpKind::kMagicLink:
      return "magiclink";
  }
  // Reached only for a value outside the listed enumerators.
  return "signup";
}

std::optional<OtpKind> kind_from_name(const std::string& name) {
  if (name == "signup") return OtpKind::kSignup;
  if (name == "recovery") return OtpKind::kRecovery;
  if (name == "magiclink") return OtpKind::kMagicLink;
  return std::nullopt;
}

IssuedOtp issue_otp(db::Connection& c, const std::string& user_id, OtpKind kind, int64_t now_us) {
  IssuedOtp otp{random_token(24), six_digit_code()};
  // Deleting before inserting leaves the user with just this one proof of the kind.
  c.query("DELETE FROM auth_one_time_tokens WHERE user_id = ? AND kind = ?",
          {user_id, kind_name(kind)});
  c.query(
      "INSERT INTO auth_one_time_tokens (token_hash, code_hash, user_id, kind, created_at) "
      "VALUES (?, ?, ?, ?, ?)",
      {sha256_hex(otp.link_token), code_hash(user_id, otp.code), user_id, kind_name(kind), now_us});
  return otp;
}

std::optional<OtpMatch> find_by_link(db::Connection& c, const std::string& link_token) {
  return first_match(
      c.query("SELECT user_id, kind, created_at FROM auth_one_time_tokens WHERE token_hash = ?",
              {sha256_hex(link_token)}));
}

std::optional<OtpMatch> find_by_code(db::Connection& c, const std::string& user_id,
                                     const std::string& code) {
  return first_match(
      c.query("SELECT user_id, kind, created_at FROM auth_one_time_tokens "
              "WHERE user_id = ? AND code_hash = ? ORDER BY created_at DESC",
              {user_id, code_hash(user_id, code)}));
}

void clear_otps(db::Connection& c, const std::string& user_id) {
  c.query("DELETE FROM auth_one_time_tokens WHERE user_id = ?", {user_id});
}

}  // namespace tallo::auth
