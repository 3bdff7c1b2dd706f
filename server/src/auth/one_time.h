// One-time proofs sent by mail: a link token (192 random bits) and a 6-digit code,
// both stored only as hashes, of one kind per user at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/db.h"

namespace tallo::auth {

enum class OtpKind { kSignup, kRecovery, kMagicLink };
const char* kind_name(OtpKind k);
std::optional<OtpKind> kind_from_name(const std::string& name);

struct IssuedOtp {
  std::string link_token;
  std::string code;
};

// Replaces the user's pending proof of this kind with a fresh one.
IssuedOtp issue_otp(db::Connection& c, const std::string& user_id, OtpKind kind, int64_t now_us);

struct OtpMatch {
  std::string user_id;
  OtpKind kind;
  int64_t created_at;
};

// The pending proof behind a link token, if any (expiry is the caller's check).
std::optional<OtpMatch> find_by_link(db::Connection& c, const std::string& link_token);
// The pending proof of this user whose code matches, if any.
std::optional<OtpMatch> find_by_code(db::Connection& c, const std::string& user_id,
                                     const std::string& code);
// Every pending proof of the user ends (after use, or a password change).
void clear_otps(db::Connection& c, const std::string& user_id);

}  // namespace tallo::auth
