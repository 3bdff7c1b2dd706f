// Staff PINs. A PIN is stored twice, both in `staff_pins`: as an argon2id hash (the
// check) and as a keyed SHA-256 digest of business and PIN (the lookup). A PIN typed on
// a till finds its one candidate through the digest's unique index, so an unlock costs
// one index probe plus one argon2id check however many people the business has.
//
// The digest key is generated once per database (`server_keys`). It keeps the index
// from being a plain table of PIN digests; a 4 to 8 digit PIN cannot withstand offline
// guessing by someone holding the whole database either way, which is why guesses at
// the till are throttled (pin_throttle.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db/db.h"

namespace tallo::rpc {

// 4 to 8 ASCII digits.
bool is_pin(std::string_view pin);
// Refuses with "PIN must be 4 to 8 digits" unless `is_pin`.
void check_pin(std::string_view pin);

std::string pin_index(db::Connection& conn, const std::string& business_id, std::string_view pin);

// The staff member of `business_id` whose PIN this is, checked against the argon2id hash;
// none for a wrong PIN.
std::optional<std::string> staff_with_pin(db::Connection& conn, const std::string& business_id,
                                          std::string_view pin);

// Sets the PIN of `staff_id`. Refuses when another person of the business already uses it.
void set_pin(db::Connection& conn, const std::string& business_id, const std::string& staff_id,
             std::string_view pin, const std::string& now);

}  // namespace tallo::rpc
