// Opening and closing staff sessions on a till: the PIN unlock, locking the till, and
// signing the whole device out.
#include <algorithm>

#include "access/session.h"
#include "access/session_permissions.h"
#include "access/session_token.h"
#include "rpc/call.h"
#include "rpc/errors.h"
#include "rpc/pin.h"
#include "rpc/pin_throttle.h"

namespace tallo::rpc {
namespace {

using json = nlohmann::json;

constexpr size_t kMaxDeviceIdLength = 128;

// A missing device id becomes an empty string; an id longer than 128 bytes is refused.
std::string device_id_of(const Args& args) {
  std::string device = args.opt_text("p_device_id").value_or("");
  if (device.size() > kMaxDeviceIdLength) throw Refusal("This device id is not valid.");
  return device;
}

json throttled(int64_t retry_after) {
  return {{"ok", false}, {"code", "throttled"}, {"retry_after", retry_after}};
}

// Checks the PIN's form, then refuses early while either the device counter or the business-wide
// counter is still waiting, answering the longer wait. Only after that does it look up the staff
// member, so a throttled caller cannot test PINs.
Result unlock_with_pin(Call& call) {
  const std::string& business_id = call.business();
  const std::string pin = call.args.text("p_pin");
  check_pin(pin);
  const std::string device = device_id_of(call.args);

  PinCounters counters(call.conn, business_id);
  const std::string device_scope = PinCounters::device_scope(device);
  Attempts on_device = counters.load(device_scope);
  Attempts on_business = counters.load(PinCounters::kBusinessScope);
  const int64_t now = call.now_ms;
  if (int64_t wait =
          std::max(retry_after_seconds(on_device, now), retry_after_seconds(on_business, now));
      wait > 0) {
    return throttled(wait);
  }

  std::optional<db::Row> person;
  // Inactive staff are treated exactly like an unknown PIN, including counting as a failure.
  if (auto staff_id = staff_with_pin(call.conn, business_id, pin)) {
    db::Result r = call.conn.query(
        "SELECT id, name, is_owner, permissions, store_id, active FROM staff "
        "WHERE id = ? AND business_id = ?",
        {*staff_id, business_id});
    // A person switched off cannot sign in; their PIN counts as a wrong one.
    if (!r.rows.empty() && r.rows[0].boolean(5)) person = r.rows[0];
  }
  // Both counters advance and are saved before answering, so a failure that trips a limit is
  // answered as throttled straight away.
  if (!person) {
    on_device = after_failure(on_device, kDevicePolicy, now);
    on_business = after_failure(on_business, kBusinessPolicy, now);
    counters.save(device_scope, on_device);
    counters.save(PinCounters::kBusinessScope, on_business);
    if (int64_t wait =
            std::max(retry_after_seconds(on_device, now), retry_after_seconds(on_business, now));
        wait > 0) {
      return throttled(wait);
    }
    // The smaller of the two remaining allowances is shown, so the tighter limit is the one
    // reported.
    return json{{"ok", false},
                {"attempts_left", std::min(attempts_left(on_device, kDevicePolicy, now),
                                           attempts_left(on_business, kBusinessPolicy, now))}};
  }

  // Success resets only this device's counter; the business-wide counter is left as it stands.
  counters.save(device_scope, Attempts{});
  const bool owner = person->boolean(2);
  // Owners get every permission code; other staff get the codes stored in their JSON.
  std::vector<std::string> permissions =
      owner ? std::vector<std::string>(access::kPermissionCodes.begin(),
                                       access::kPermissionCodes.end())
            : access::permissions_from_json(person->text(3));
  const access::OpenedSession s =
      access::open_session(call.conn, business_id, person->text(0), device, now);
  const auto store = person->opt_text(4);
  return json{{"ok", true},
              {"token", s.token},
              {"id", person->text(0)},
              {"name", person->text(1)},
              {"owner", owner},
              {"permissions", permissions},
              {"store_id", store ? json(*store) : json()},
              {"expires_at", access::iso_time(s.expires_at_ms)}};
}

// Answers nothing whatever happens: the till locks itself regardless, and an unknown or
// already ended token is simply already locked.
Result lock_session(Call& call) {
  // Without a business there is nothing to end; the caller's own staff token is used when none is
  // passed.
  if (!call.ctx.business_id) return std::nullopt;
  std::optional<std::string> token = call.args.opt_text("p_token");
  if (!token) token = call.who.staff_token;
  if (token) {
    access::end_session_with_token(call.conn, *call.ctx.business_id, *token,
                                   access::EndReason::kLock, call.now_ms);
  }
  return std::nullopt;
}

// Device sign-out: every staff session held by this till ends, including the one whose
// token it presents (a till whose storage lost its device id still ends its own).
Result lock_device(Call& call) {
  if (!call.ctx.business_id) return std::nullopt;
  const std::string& business_id = *call.ctx.business_id;
  const std::string device = device_id_of(call.args);
  // An empty device id skips ending the device's sessions, but the presented token's session is
  // still ended below.
  if (!device.empty()) {
    access::end_device_sessions(call.conn, business_id, device, access::EndReason::kDeviceLock,
                                call.now_ms);
  }
  std::optional<std::string> token = call.args.opt_text("p_token");
  if (!token) token = call.who.staff_token;
  if (token) {
    access::end_session_with_token(call.conn, business_id, *token, access::EndReason::kDeviceLock,
                                   call.now_ms);
  }
  return std::nullopt;
}

}  // namespace

// Each entry is a procedure name, its argument names and its handler.
std::vector<Procedure> session_procedures() {
  return {
      {"unlock_with_pin", {"p_pin", "p_device_id"}, unlock_with_pin},
      {"lock_session", {}, lock_session},
      {"lock_device", {"p_device_id"}, lock_device},
  };
}

}  // namespace tallo::rpc
