/*
 * Opens, ends and resolves staff sessions in the staff_sessions table. Every end function funnels
 * into end_where, which stamps an end time and reason on matching rows that are still live and
 * reports how many it stamped. open_session first ends the device's other live sessions, then
 * prunes long-expired rows, then inserts the new row. resolve looks a presented token up by its
 * digest, joins it to the staff row, and fills in the request's Context with the business, the
 * staff member and the permission set.
 */
#include "access/session.h"

#include <variant>

#include "access/session_permissions.h"
#include "access/session_token.h"
#include "api.h"

namespace tallo::access {
namespace {

// Ended sessions are kept a while for the record, then dropped when the business next
// opens one.
constexpr int64_t kKeepEndedMillis = 30LL * 24 * 60 * 60 * 1000;

// Gives the text stored in end_reason. A value outside the enum falls past the switch and is
// stored as "lock".
std::string reason_text(EndReason why) {
  switch (why) {
    case EndReason::kLock:
      return "lock";
    case EndReason::kDeviceLock:
      return "device_lock";
    case EndReason::kRevoked:
      return "revoked";
    case EndReason::kAccessChanged:
      return "access_changed";
    case EndReason::kOwnerPinReset:
      return "owner_pin_reset";
    case EndReason::kReplaced:
      return "replaced";
  }
  return "lock";
}

// params is taken by value so the two SET values can be put in front, since their placeholders
// come first in the SQL. For example, end_staff_sessions binds [now, reason, business_id,
// staff_id]. Rows that already have ended_at are skipped, so ending the same session twice reports
// 0 the second time.
int64_t end_where(db::Connection& conn, const std::string& condition, std::vector<db::Value> params,
                  EndReason why, int64_t now_ms) {
  params.insert(params.begin(), {iso_time(now_ms), reason_text(why)});
  return conn
      .query("UPDATE staff_sessions SET ended_at = ?, end_reason = ? WHERE ended_at IS NULL AND " +
                 condition,
             params)
      .affected;
}

}  // namespace

std::optional<std::string> business_of_user(db::Connection& conn, const std::string& user_id) {
  // If several businesses match, only the first returned row is used.
  db::Result r = conn.query("SELECT id FROM businesses WHERE owner_user_id = ?", {user_id});
  if (r.rows.empty()) return std::nullopt;
  return r.rows[0].text(0);
}

OpenedSession open_session(db::Connection& conn, const std::string& business_id,
                           const std::string& staff_id, const std::string& device_id,
                           int64_t now_ms) {
  // An empty device id means the till could not keep one; such tills cannot be told
  // apart, so none of them pushes another out.
  if (!device_id.empty()) {
    // Ending the device's sessions before the insert keeps the new session out of the rows this
    // call ends.
    end_device_sessions(conn, business_id, device_id, EndReason::kReplaced, now_ms);
  }
  // This removes every session of the business, live or ended, whose expiry is more than 30 days
  // (2,592,000,000 ms) in the past. The ISO text compares in time order.
  conn.query("DELETE FROM staff_sessions WHERE business_id = ? AND expires_at < ?",
             {business_id, iso_time(now_ms - kKeepEndedMillis)});
  // The id and the token are separate random UUIDs. Only the token's digest is written, and the
  // caller gets the raw token once.
  OpenedSession s{new_uuid(), new_uuid(), now_ms + kSessionMillis};
  conn.query(
      "INSERT INTO staff_sessions (id, business_id, staff_id, device_id, token_digest, "
      "created_at, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
      {s.id, business_id, staff_id, device_id, token_digest(s.token), iso_time(now_ms),
       iso_time(s.expires_at_ms)});
  return s;
}

int64_t end_session_with_token(db::Connection& conn, const std::string& business_id,
                               const std::string& token, EndReason why, int64_t now_ms) {
  // A text that is not a UUID returns 0 before any query runs.
  if (!is_uuid(token)) return 0;
  return end_where(conn, "business_id = ? AND token_digest = ?", {business_id, token_digest(token)},
                   why, now_ms);
}

int64_t end_device_sessions(db::Connection& conn, const std::string& business_id,
                            const std::string& device_id, EndReason why, int64_t now_ms) {
  return end_where(conn, "business_id = ? AND device_id = ?", {business_id, device_id}, why,
                   now_ms);
}

int64_t end_staff_sessions(db::Connection& conn, const std::string& business_id,
                           const std::string& staff_id, EndReason why, int64_t now_ms) {
  return end_where(conn, "business_id = ? AND staff_id = ?", {business_id, staff_id}, why, now_ms);
}

int64_t end_business_sessions(db::Connection& conn, const std::string& business_id, EndReason why,
                              int64_t now_ms) {
  return end_where(conn, "business_id = ?", {business_id}, why, now_ms);
}

Context resolve(db::Connection& conn, const Principal& principal,
                const std::optional<std::string>& p_token) {
  Context ctx;
  ctx.user_id = principal.user_id;
  // A non-empty p_token takes precedence over the header token. An empty string from either source
  // counts as no token.
  std::optional<std::string> token = p_token && !p_token->empty() ? p_token : principal.staff_token;
  if (token && token->empty()) token.reset();
  if (principal.authenticated()) ctx.business_id = business_of_user(conn, principal.user_id);
  if (!token) return ctx;
  // From here on, every early return reports an ended session. That covers an account with no
  // business, a malformed token, an unknown digest, an ended or expired session, and inactive
  // staff.
  ctx.session_ended = true;
  if (!ctx.business_id || !is_uuid(*token)) return ctx;

  db::Result r = conn.query(
      "SELECT s.id, s.staff_id, s.expires_at, s.ended_at, st.active, st.is_owner, "
      "st.permissions, st.store_id FROM staff_sessions s JOIN staff st ON st.id = s.staff_id "
      "WHERE s.token_digest = ? AND s.business_id = ?",
      {token_digest(*token), *ctx.business_id});
  if (r.rows.empty()) return ctx;
  const db::Row& row = r.rows[0];
  // Canonical UTC text of one width: text order is time order.
  if (!row.is_null(3) || row.text(2) <= iso_time(now_millis()) || !row.boolean(4)) {
    return ctx;
  }
  ctx.session_ended = false;
  ctx.session_id = row.text(0);
  ctx.staff_id = row.text(1);
  ctx.owner = row.boolean(5);
  if (ctx.owner) {
    // The owner gets all twelve codes regardless of the stored list.
    ctx.permissions.insert(kPermissionCodes.begin(), kPermissionCodes.end());
  } else {
    // The stored list is normalised, then the matching view codes are added. Unreadable JSON gives
    // an empty set.
    ctx.permissions = expand_permissions(permissions_from_json(row.text(6)));
  }
  ctx.store_id = row.opt_text(7);
  return ctx;
}

}  // namespace tallo::access
