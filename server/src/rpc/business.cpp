// Setting up a business and resetting its owner PIN: the two writes an account makes
// before any staff member has unlocked a till.
#include <algorithm>

#include "access/session.h"
#include "access/session_permissions.h"
#include "access/session_token.h"
#include "rpc/call.h"
#include "rpc/errors.h"
#include "rpc/payment_methods.h"
#include "rpc/pin.h"
#include "rpc/pin_throttle.h"
#include "rpc/text.h"

namespace tallo::rpc {
namespace {

using json = nlohmann::json;

std::string currency_of(const std::optional<std::string>& value) {
  std::string code = value.value_or("");
  code.erase(0, code.find_first_not_of(" \t\r\n"));
  code.erase(code.find_last_not_of(" \t\r\n") + 1);
  if (code.empty()) return "MWK";
  if (code.size() > 4 ||
      !std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
    throw Refusal("Currency must be 1 to 4 capital letters, for example MWK");
  }
  return code;
}

Result setup_business(Call& call) {
  if (call.ctx.business_id) throw Refusal("This account already has a business.");
  const auto& a = call.args;
  const std::string name = required_text(a.text("p_name"), "Business name", 200);
  const std::string currency = currency_of(a.opt_text("p_currency"));
  const std::string store_name = required_text(a.text("p_store_name"), "Store name", 120);
  const std::string store_type = a.opt_text("p_store_type").value_or("direct");
  if (store_type != "direct" && store_type != "approval") {
    throw Refusal("Store type must be direct or approval");
  }
  const std::string owner_name = required_text(a.text("p_owner_name"), "Your name", 100);
  const std::string pin = a.text("p_pin");
  check_pin(pin);
  const auto methods = store_method_rows(
      a.opt_text_list("p_payment_methods").value_or(std::vector<std::string>{"cash"}));

  const std::string now = access::iso_time(call.now_ms);
  const std::string business_id = access::new_uuid();
  const std::string store_id = access::new_uuid();
  const std::string staff_id = access::new_uuid();
  try {
    call.conn.query(
        "INSERT INTO businesses (id, owner_user_id, name, currency, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {business_id, call.who.user_id, name, currency, now, now});
  } catch (const db::Error& e) {
    // Two set-ups of one account at once: the second meets the unique owner.
    if (e.kind == db::Error::Kind::kUnique) throw Refusal("This account already has a business.");
    throw;
  }
  call.conn.query(
      "INSERT INTO stores (id, business_id, name, store_type, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?, ?)",
      {store_id, business_id, store_name, store_type, now, now});
  for (const auto& code : methods) {
    call.conn.query(
        "INSERT INTO store_payment_methods (store_id, code, business_id, created_at) "
        "VALUES (?, ?, ?, ?)",
        {store_id, code, business_id, now});
  }
  std::vector<std::string> all_changes(access::kPermissionCodes.begin(),
                                       access::kPermissionCodes.begin() + 6);
  call.conn.query(
      "INSERT INTO staff (id, business_id, name, store_id, active, is_owner, permissions, "
      "created_at, updated_at) VALUES (?, ?, ?, NULL, ?, ?, ?, ?, ?)",
      {staff_id, business_id, owner_name, true, true, access::permissions_json(all_changes), now,
       now});
  set_pin(call.conn, business_id, staff_id, pin, now);
  return json{{"business_id", business_id}, {"store_id", store_id}, {"staff_id", staff_id}};
}

// A signed-in till is open to whoever stands at it, so the account must have proved
// itself (password or e-mail code) shortly before; the dialog asks for that proof when
// the last sign-in is 15 minutes old, and this allows for the time spent in it.
constexpr int64_t kFreshSignInMillis = 30 * 60'000;

void require_recent_sign_in(const Call& call) {
  db::Result r =
      call.conn.query("SELECT last_sign_in_at FROM auth_users WHERE id = ?", {call.who.user_id});
  const int64_t signed_in_ms = r.rows.empty() || r.rows[0].is_null(0)
                                   ? 0
                                   : r.rows[0].integer(0) / 1000;  // stored in microseconds
  if (call.now_ms - signed_in_ms > kFreshSignInMillis) {
    throw Refusal("Confirm your account password again before resetting the owner PIN.");
  }
}

// The proof also lets the reset forget every wrong-PIN counter: the owner who forgot
// the PIN is usually the one who was throttled.
Result reset_owner_pin(Call& call) {
  const std::string& business_id = call.business();
  const std::string pin = call.args.text("p_pin");
  check_pin(pin);
  require_recent_sign_in(call);
  db::Result owner =
      call.conn.query("SELECT id FROM staff WHERE business_id = ? AND is_owner", {business_id});
  if (owner.rows.empty()) throw Refusal("This business has no owner to reset.");
  const std::string now = access::iso_time(call.now_ms);
  set_pin(call.conn, business_id, owner.rows[0].text(0), pin, now);
  access::end_business_sessions(call.conn, business_id, access::EndReason::kOwnerPinReset,
                                call.now_ms);
  PinCounters(call.conn, business_id).clear_all();
  return std::nullopt;
}

}  // namespace

std::vector<Procedure> business_procedures() {
  return {
      {"setup_business",
       {"p_name", "p_currency", "p_store_name", "p_store_type", "p_owner_name", "p_pin",
        "p_payment_methods"},
       setup_business},
      {"reset_owner_pin", {"p_pin"}, reset_owner_pin},
  };
}

}  // namespace tallo::rpc
