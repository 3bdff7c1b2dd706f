/*
 * Checks the shape of a PIN, derives a keyed lookup digest from business and PIN, finds who owns a
 * PIN, and stores new PINs. The key for the digest is read from server_keys and created the first
 * time it is needed. Both staff_with_pin and set_pin go through pin_index. The first then confirms
 * its single candidate row against the stored hash. The second uses the digest to refuse a PIN
 * someone else in the business already holds.
 */
#include "rpc/pin.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "access/session_token.h"
#include "auth/password.h"
#include "rpc/errors.h"

namespace tallo::rpc {
namespace {

constexpr const char* kIndexKeyName = "pin_index";

// When no key exists, a new secret made of two UUIDs is inserted and then read back, so callers
// racing to create it all use whichever row was stored. at(0) throws if the row is still missing.
std::string index_key(db::Connection& conn) {
  db::Result r =
      conn.query("SELECT secret FROM server_keys WHERE name = ?", {std::string(kIndexKeyName)});
  if (!r.rows.empty()) return r.rows[0].text(0);
  // Two first unlocks at once: whichever insert lands first wins, the other reads it.
  conn.query("INSERT INTO server_keys (name, secret) VALUES (?, ?) ON CONFLICT (name) DO NOTHING",
             {std::string(kIndexKeyName), access::new_uuid() + access::new_uuid()});
  r = conn.query("SELECT secret FROM server_keys WHERE name = ?", {std::string(kIndexKeyName)});
  return r.rows.at(0).text(0);
}

}  // namespace

bool is_pin(std::string_view pin) {
  // Only ASCII '0' to '9' count, whatever the locale: "0123" passes, while "123" and "12a4" do
  // not.
  return pin.size() >= 4 && pin.size() <= 8 &&
         std::all_of(pin.begin(), pin.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void check_pin(std::string_view pin) {
  if (!is_pin(pin)) throw Refusal("PIN must be 4 to 8 digits");
}

std::string pin_index(db::Connection& conn, const std::string& business_id, std::string_view pin) {
  const std::string key = index_key(conn);
  // The business id is part of the message, so the same PIN in two businesses gives different
  // digests.
  const std::string message = business_id + ":" + std::string(pin);
  std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac{};
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()),
                              key.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                message.size());
  crypto_auth_hmacsha256_final(&state, mac.data());
  // sodium_bin2hex writes a terminating NUL, so the buffer has one extra byte. Dropping it
  // afterwards leaves 64 hex characters for the 32-byte MAC.
  std::string hex(mac.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), mac.data(), mac.size());
  hex.pop_back();
  return hex;
}

std::optional<std::string> staff_with_pin(db::Connection& conn, const std::string& business_id,
                                          std::string_view pin) {
  db::Result r = conn.query(
      "SELECT staff_id, pin_hash FROM staff_pins WHERE business_id = ? AND pin_index = ?",
      {business_id, pin_index(conn, business_id, pin)});
  if (r.rows.empty()) return std::nullopt;
  // A matching digest is not enough; the PIN must also verify against the stored hash.
  if (!auth::verify_or_waste(pin, r.rows[0].text(1))) return std::nullopt;
  return r.rows[0].text(0);
}

void set_pin(db::Connection& conn, const std::string& business_id, const std::string& staff_id,
             std::string_view pin, const std::string& now) {
  check_pin(pin);
  const std::string index = pin_index(conn, business_id, pin);
  db::Result taken =
      conn.query("SELECT staff_id FROM staff_pins WHERE business_id = ? AND pin_index = ?",
                 {business_id, index});
  // A staff member entering their own current PIN again is allowed and only rewrites their row.
  if (!taken.rows.empty() && taken.rows[0].text(0) != staff_id) {
    throw Refusal("Someone in this business already uses that PIN. Choose another.");
  }
  const std::string hash = auth::hash_password(pin);
  // There is one row per staff member, so a new PIN replaces both the hash and the digest of the
  // old one.
  conn.query(
      "INSERT INTO staff_pins (staff_id, business_id, pin_hash, pin_index, updated_at) "
      "VALUES (?, ?, ?, ?, ?) ON CONFLICT (staff_id) DO UPDATE SET pin_hash = excluded.pin_hash, "
      "pin_index = excluded.pin_index, updated_at = excluded.updated_at",
      {staff_id, business_id, hash, index, now});
}

}  // namespace tallo::rpc
