// Random values, digests and encodings shared by the auth service. Everything random
// comes from libsodium's CSPRNG.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallo::auth {

// `bytes` random bytes as unpadded base64url (refresh tokens, link tokens, secrets).
std::string random_token(size_t bytes);
// A random version 4 UUID in lower case.
std::string uuid_v4();
// Six random decimal digits, uniformly chosen.
std::string six_digit_code();
// Lower-case hex SHA-256: how tokens are stored, never the tokens themselves.
std::string sha256_hex(std::string_view data);

std::string base64url_encode(std::string_view data);
// Strict: no padding, no foreign characters; nullopt otherwise.
std::optional<std::string> base64url_decode(std::string_view text);

bool constant_time_equal(std::string_view a, std::string_view b);

int64_t unix_now();
int64_t micros_now();
// "2026-03-01T10:00:00.123456Z" from microseconds since the epoch.
std::string iso_time(int64_t micros);

}  // namespace tallo::auth
