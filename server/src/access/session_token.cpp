/*
 * Session-token helpers: random version 4 UUIDs, a format check, SHA-256 hex digests, a
 * millisecond clock, and fixed-width UTC text. Functions that use libsodium call ensure_sodium
 * first, so no separate start-up step is needed.
 */
#include "access/session_token.h"

#include <fmt/format.h>
#include <sodium.h>

#include <array>
#include <cctype>
#include <chrono>
#include <ctime>
#include <stdexcept>

namespace tallo::access {
namespace {

void ensure_sodium() {
  // sodium_init is idempotent and thread-safe; a failure leaves no safe randomness.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
}

// sodium_bin2hex writes a terminating NUL, so the buffer has one extra byte that is dropped
// afterwards. Sixteen bytes become 32 hex characters.
std::string to_hex(const unsigned char* bytes, size_t n) {
  std::string out(n * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, n);
  out.pop_back();
  return out;
}

}  // namespace

std::string new_uuid() {
  ensure_sodium();
  std::array<unsigned char, 16> b{};
  randombytes_buf(b.data(), b.size());
  // These lines set the version nibble to 4 and the top two bits of byte 8 to binary 10, leaving
  // 122 random bits.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  std::string hex = to_hex(b.data(), b.size());
  // The 32 hex characters are split 8-4-4-4-12 with four dashes, giving 36 characters in all,
  // which is the shape is_uuid checks.
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20);
}

bool is_uuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

std::string token_digest(std::string_view token) {
  ensure_sodium();
  std::string lower(token);
  // Lower-casing first makes an upper-case copy of a token hash to the same digest, and is_uuid
  // accepts either case.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(lower.data()),
                     lower.size());
  return to_hex(digest.data(), digest.size());
}

int64_t now_millis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string iso_time(int64_t millis) {
  const std::time_t secs = static_cast<std::time_t>(millis / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  // Zero-padded fixed widths make text order match time order for the string comparisons in the
  // session code. For example, 1500 ms gives seconds "01" and fraction ".500".
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}+00:00", tm.tm_year + 1900,
                     tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis % 1000);
}

}  // namespace tallo::access
