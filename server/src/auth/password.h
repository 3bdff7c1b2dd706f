// argon2id password hashes at OWASP's minimum cost (19 MiB, two passes, one lane).
// `verify_or_waste` spends the same work when there is no hash to check, so an
// unknown e-mail cannot be told from a wrong password by the answer's timing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tallo::auth {

inline constexpr unsigned long long kPwhashOps = 2;
inline constexpr size_t kPwhashMemBytes = 19u * 1024 * 1024;

// Throws std::runtime_error when memory for the hash cannot be had.
std::string hash_password(std::string_view password);

// True when `hash` is present and matches. With no hash, checks against a fixed dummy
// hash of the same cost and returns false.
bool verify_or_waste(std::string_view password, const std::optional<std::string>& hash);

}  // namespace tallo::auth
