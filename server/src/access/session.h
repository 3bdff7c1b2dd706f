// Staff sessions: opened by a PIN on a till, live for 12 hours, ended early by locking,
// signing the device out, revoking the till, changing that person's access, or
// resetting the owner PIN (every till of the business). `resolve` (api.h) reads them.
// Every function here runs inside the caller's transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/db.h"

namespace tallo::access {

inline constexpr int64_t kSessionMillis = 12LL * 60 * 60 * 1000;

// Why a session ended, as stored in `staff_sessions.end_reason`.
enum class EndReason { kLock, kDeviceLock, kRevoked, kAccessChanged, kOwnerPinReset, kReplaced };

struct OpenedSession {
  std::string id;
  std::string token;  // handed to the till once, never stored
  int64_t expires_at_ms;
};

// The business the account `user_id` owns, if it has set one up.
std::optional<std::string> business_of_user(db::Connection& conn, const std::string& user_id);

// Opens a session for `staff_id` on `device_id`. A till holds one session at a time, so
// any other live session of the same device ends (kReplaced).
OpenedSession open_session(db::Connection& conn, const std::string& business_id,
                           const std::string& staff_id, const std::string& device_id,
                           int64_t now_ms);

// Each ends the matching live sessions of the business and answers how many it ended.
int64_t end_session_with_token(db::Connection& conn, const std::string& business_id,
                               const std::string& token, EndReason why, int64_t now_ms);
int64_t end_device_sessions(db::Connection& conn, const std::string& business_id,
                            const std::string& device_id, EndReason why, int64_t now_ms);
int64_t end_staff_sessions(db::Connection& conn, const std::string& business_id,
                           const std::string& staff_id, EndReason why, int64_t now_ms);
int64_t end_business_sessions(db::Connection& conn, const std::string& business_id, EndReason why,
                              int64_t now_ms);

}  // namespace tallo::access
