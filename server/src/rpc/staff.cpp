// People of a business and the tills they hold: `save_staff`, `account_devices`,
// `revoke_device`. The owner holds everything and cannot be limited; anyone else with
// staff access may grant only what they hold themselves.
#include <algorithm>

#include "access/session.h"
#include "access/session_permissions.h"
#include "access/session_token.h"
#include "rpc/call.h"
#include "rpc/errors.h"
#include "rpc/pin.h"
#include "rpc/text.h"

namespace tallo::rpc {
namespace {

using json = nlohmann::json;

// Known codes only; per area the change code alone when both were sent, since change
// includes view.
std::vector<std::string> permissions_arg(const Args& args) {
  // An absent p_permissions is an empty list, which save_staff refuses for everyone except the
  // owner.
  const auto sent = args.opt_text_list("p_permissions").value_or(std::vector<std::string>{});
  for (const auto& code : sent) {
    if (std::find(access::kPermissionCodes.begin(), access::kPermissionCodes.end(), code) ==
        access::kPermissionCodes.end()) {
      // Any unknown code refuses the whole request.
      throw Refusal("Unknown permission: " + code.substr(0, 40));
    }
  }
  std::vector<std::string> out = access::normalise_permissions(sent);
  // The pairing is by position: the code at index i + 6 is dropped when the one at index i is
  // present, for i from 0 to 5.
  std::erase_if(out, [&](const std::string& code) {
    for (size_t i = 0; i < 6; ++i) {
      if (code == access::kPermissionCodes[i + 6] &&
          std::find(out.begin(), out.end(), access::kPermissionCodes[i]) != out.end()) {
        return true;
      }
    }
    return false;
  });
  return out;
}

bool holds_all(const access::Context& editor, const std::vector<std::string>& codes) {
  // The owner passes without a check, and an empty list passes for anyone.
  return editor.owner || std::all_of(codes.begin(), codes.end(), [&](const std::string& c) {
           return editor.permissions.count(c) > 0;
         });
}

bool has(const std::vector<std::string>& codes, std::string_view code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

void check_store(Call& call, const std::optional<std::string>& store_id) {
  // No store means no fixed location, so there is nothing to check.
  if (!store_id) return;
  // The store must belong to this business and must not be archived.
  db::Result r = call.conn.query(
      "SELECT id FROM stores WHERE id = ? AND business_id = ? AND archived_at IS NULL",
      {*store_id, call.business()});
  if (r.rows.empty()) throw Refusal("That location is not open in this business.");
}

db::Value nullable(const std::optional<std::string>& v) {
  return v ? db::Value(*v) : db::Value(nullptr);
}

Result create_person(Call& call, const std::string& name, const std::vector<std::string>& perms,
                     const std::optional<std::string>& pin, const std::optional<std::string>& store,
                     bool active) {
  // A new person always needs a PIN, though an existing one may be saved without sending one.
  if (!pin) throw Refusal("PIN is required");
  const std::string id = access::new_uuid();
  const std::string now = access::iso_time(call.now_ms);
  // People created here are never owners, and created_at and updated_at share one time.
  call.conn.query(
      "INSERT INTO staff (id, business_id, name, store_id, active, is_owner, permissions, "
      "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {id, call.business(), name, nullable(store), active, false, access::permissions_json(perms),
       now, now});
  set_pin(call.conn, call.business(), id, *pin, now);
  return json{{"id", id}};
}

Result save_staff(Call& call) {
  call.require_permission("staff", "staff");
  const access::Context& editor = call.ctx;
  const auto& a = call.args;
  const auto id = a.opt_id("p_id");
  const std::string name = required_text(a.text("p_name"), "Name", 100);
  std::vector<std::string> perms = permissions_arg(a);
  std::optional<std::string> pin = a.opt_text("p_pin");
  // An empty PIN keeps the current one. A sent PIN is checked before anything is written.
  if (pin && pin->empty()) pin.reset();
  if (pin) check_pin(*pin);
  std::optional<std::string> store = a.opt_id("p_store");
  // Active unless the request says otherwise.
  bool active = a.opt_boolean("p_active").value_or(true);

  if (!id) {
    if (perms.empty()) {
      throw Refusal("Tick at least one kind of access, or switch this person off instead.");
    }
    if (!holds_all(editor, perms)) throw Refusal("You can only grant access you already hold.");
    // New people pass the same checks as edits, except that no earlier access is compared.
    check_store(call, store);
    return create_person(call, name, perms, pin, store, active);
  }

  // Locks the person's row using the dialect's row-lock suffix, so two editors cannot interleave
  // this read with the update below.
  db::Result found = call.conn.query(
      "SELECT store_id, active, is_owner, permissions FROM staff WHERE id = ? AND business_id = ?" +
          std::string(call.conn.dialect().for_update()),
      {*id, call.business()});
  if (found.rows.empty()) throw Refusal("That person is no longer on this business.");
  const db::Row& before = found.rows[0];
  const bool owner = before.boolean(2);
  const auto before_perms = access::permissions_from_json(before.text(3));
  const bool self = editor.staff_id == *id;

  if (owner) {
    // The owner keeps full access, every location and the right to sign in.
    if (!editor.owner) throw Refusal("Only the owner can change the owner's details.");
    // The first six permission codes, which are the same ones permissions_arg keeps over their
    // partners.
    perms.assign(access::kPermissionCodes.begin(), access::kPermissionCodes.begin() + 6);
    store.reset();
    active = true;
  } else {
    // The editor must already hold everything the person has, as well as everything being granted.
    if (!holds_all(editor, before_perms)) {
      throw Refusal("You can only change people whose access you already hold.");
    }
    if (perms.empty()) {
      throw Refusal("Tick at least one kind of access, or switch this person off instead.");
    }
    if (!holds_all(editor, perms)) throw Refusal("You can only grant access you already hold.");
    if (self && !active) throw Refusal("You cannot switch off your own sign-in.");
    // Only the presence of the staff code is compared here, so other changes to one's own access
    // go through within holds_all.
    if (self && has(perms, "staff") != has(before_perms, "staff")) {
      throw Refusal("You cannot change your own staff access.");
    }
    check_store(call, store);
  }

  const std::string now = access::iso_time(call.now_ms);
  call.conn.query(
      "UPDATE staff SET name = ?, store_id = ?, active = ?, permissions = ?, updated_at = ? "
      "WHERE id = ? AND business_id = ?",
      {name, nullable(store), active, access::permissions_json(perms), now, *id, call.business()});
  if (pin) set_pin(call.conn, call.business(), *id, *pin, now);

  // A person whose access, location, sign-in or PIN changed signs in again on every
  // till, so no till keeps working under the old terms.
  const bool changed = (!owner && perms != before_perms) || before.opt_text(0) != store ||
                       before.boolean(1) != active || pin.has_value();
  // changed ignores the owner's permissions, which are forced. The store is compared as text or
  // null, and any PIN sent counts even if it is the same.
  if (changed) {
    access::end_staff_sessions(call.conn, call.business(), *id, access::EndReason::kAccessChanged,
                               call.now_ms);
  }
  return json{{"id", *id}};
}

// Every live session of the business, newest first. Staff without staff access see
// nothing, as a row-level rule would show them.
Result account_devices(Call& call) {
  call.require_session();
  json rows = json::array();
  // Without staff or view_staff, the caller gets an empty list rather than a refusal.
  if (!call.ctx.can("staff") && !call.ctx.can("view_staff")) return rows;
  db::Result current =
      call.conn.query("SELECT device_id FROM staff_sessions WHERE id = ?", {*call.ctx.session_id});
  // If this session's row is gone, no device matches and only the session id can mark the current
  // row.
  const std::string current_device = current.rows.empty() ? "" : current.rows[0].text(0);
  // Lists only sessions that have not ended and have not expired at the call's time.
  db::Result r = call.conn.query(
      "SELECT s.id, s.device_id, s.staff_id, st.name, s.created_at, s.expires_at "
      "FROM staff_sessions s JOIN staff st ON st.id = s.staff_id "
      "WHERE s.business_id = ? AND s.ended_at IS NULL AND s.expires_at > ? "
      "ORDER BY s.created_at DESC",
      {call.business(), access::iso_time(call.now_ms)});
  for (const auto& row : r.rows) {
    // Other sessions on this till's device are marked current too.
    const bool is_current = row.text(0) == *call.ctx.session_id ||
                            (!current_device.empty() && row.text(1) == current_device);
    rows.push_back({{"device_id", row.text(1)},
                    {"staff_id", row.text(2)},
                    {"staff_name", row.text(3)},
                    {"is_current", is_current},
                    {"created_at", row.text(4)},
                    {"expires_at", row.text(5)}});
  }
  return rows;
}

Result revoke_device(Call& call) {
  call.require_permission("staff", "staff_sessions");
  const std::string device = call.args.text("p_device_id");
  // Ends every session of that device in the business, whoever holds it, and the call returns no
  // result.
  access::end_device_sessions(call.conn, call.business(), device, access::EndReason::kRevoked,
                              call.now_ms);
  return std::nullopt;
}

}  // namespace

std::vector<Procedure> staff_procedures() {
  // Each entry pairs a name with the argument names it takes. procedures() sorts them, so the
  // order here does not matter.
  return {
      {"save_staff",
       {"p_id", "p_name", "p_permissions", "p_pin", "p_store", "p_active"},
       save_staff},
      {"account_devices", {}, account_devices},
      {"revoke_device", {"p_device_id"}, revoke_device},
  };
}

}  // namespace tallo::rpc
