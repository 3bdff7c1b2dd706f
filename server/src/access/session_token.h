// Staff session tokens: random version 4 UUIDs handed to the till once and kept by the
// server only as SHA-256 digests, so a copy of the database opens no till.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tallo::access {

// A fresh random version 4 UUID, lower case (libsodium's CSPRNG, 122 random bits).
std::string new_uuid();

// True for 8-4-4-4-12 hexadecimal digits, either case.
bool is_uuid(std::string_view text);

// Hex SHA-256 of the token's lower-case form; the only form a token is stored in.
std::string token_digest(std::string_view token);

// Milliseconds since the Unix epoch, the unit of every time the session tables keep.
int64_t now_millis();

// "2025-03-01T08:15:00.000+00:00" for a time in milliseconds: the stored and wire form
// of every time in the business tables.
std::string iso_time(int64_t millis);

}  // namespace tallo::access
