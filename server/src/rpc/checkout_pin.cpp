/*
 * Checks the approval PIN typed on a cashier's till before a capped discount is allowed. It loads
 * two wrong-PIN counters, one for the session's device and one for the whole business, and refuses
 * while either is blocked. Only after that does it look up whose PIN it is and confirm that person
 * is active and either owns the business or holds the "approvals" code. A success resets only the
 * device counter. A failure advances both counters, saves them and throws KeptRefusal, so the
 * dispatcher commits the new counts before refusing.
 */
#include "rpc/checkout_pin.h"

#include <algorithm>

#include "access/session_permissions.h"
#include "rpc/errors.h"
#include "rpc/pin.h"
#include "rpc/pin_throttle.h"

namespace tallo::rpc {
namespace {

constexpr const char* kNeedPin =
    "This discount is past your 10% cap. Someone with approvals must enter their PIN.";
constexpr const char* kWrongPin =
    "That approval PIN is not right, or its owner cannot approve discounts.";

// Without a session, or without its row, the device id is empty, so the scope is "device:" and all
// such calls share one counter.
std::string device_of(Call& call) {
  if (!call.ctx.session_id) return "";
  db::Result r =
      call.conn.query("SELECT device_id FROM staff_sessions WHERE id = ?", {*call.ctx.session_id});
  return r.rows.empty() ? "" : r.rows[0].text(0);
}

// Under 120 the wait is shown in seconds, for example "119 seconds.". From 120 it is rounded up to
// whole minutes: 120 gives (179)/60 = 2 and 125 gives (184)/60 = 3.
std::string too_many(int64_t seconds) {
  return "Too many wrong attempts. Try again in " +
         (seconds >= 120 ? std::to_string((seconds + 59) / 60) + " minutes."
                         : std::to_string(seconds) + " seconds.");
}

bool may_approve(db::Connection& conn, const std::string& business_id,
                 const std::string& staff_id) {
  db::Result r =
      conn.query("SELECT is_owner, permissions, active FROM staff WHERE id = ? AND business_id = ?",
                 {staff_id, business_id});
  // An unknown or inactive person, or one of another business, never approves, even with a
  // matching PIN.
  if (r.rows.empty() || !r.rows[0].boolean(2)) return false;
  if (r.rows[0].boolean(0)) return true;
  const auto codes = access::permissions_from_json(r.rows[0].text(1));
  return std::find(codes.begin(), codes.end(), "approvals") != codes.end();
}

}  // namespace

std::string check_override_pin(Call& call, const std::optional<std::string>& pin) {
  if (!pin) throw Refusal(kNeedPin);
  check_pin(*pin);
  const std::string& business_id = call.business();
  PinCounters counters(call.conn, business_id);
  const std::string device_scope = PinCounters::device_scope(device_of(call));
  Attempts on_device = counters.load(device_scope);
  Attempts on_business = counters.load(PinCounters::kBusinessScope);
  const int64_t now = call.now_ms;
  // The lambda reads the counters each time it is called, so calling it again after a failure sees
  // the updated values.
  auto wait = [&] {
    return std::max(retry_after_seconds(on_device, now), retry_after_seconds(on_business, now));
  };
  // While blocked, the PIN is not checked at all, so even a right PIN is refused here.
  if (int64_t w = wait(); w > 0) throw Refusal(too_many(w));

  auto approver = staff_with_pin(call.conn, business_id, *pin);
  if (approver && may_approve(call.conn, business_id, *approver)) {
    // Only the device counter starts over; failures on the business counter remain.
    counters.save(device_scope, Attempts{});
    return *approver;
  }
  on_device = after_failure(on_device, kDevicePolicy, now);
  on_business = after_failure(on_business, kBusinessPolicy, now);
  counters.save(device_scope, on_device);
  counters.save(PinCounters::kBusinessScope, on_business);
  // When this failure starts a block, the wait message is shown instead of the wrong-PIN text.
  if (int64_t w = wait(); w > 0) throw KeptRefusal(too_many(w));
  throw KeptRefusal(kWrongPin);
}

}  // namespace tallo::rpc
