/*
 * Hashes passwords with argon2id through libsodium's crypto_pwhash_str_alg and checks them with
 * crypto_pwhash_str_verify. The dummy hash used by verify_or_waste is made once, on first use,
 * from a random password at the same cost as real hashes.
 */
#include "auth/password.h"

#include <sodium.h>

#include <stdexcept>

#include "auth/tokens.h"

namespace tallo::auth {
namespace {

bool verify(std::string_view password, const std::string& hash) {
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

const std::string& dummy_hash() {
  // The first caller pays one extra hashing before its check.
  static const std::string h = hash_password(random_token(16));
  return h;
}

}  // namespace

std::string hash_password(std::string_view password) {
  char out[crypto_pwhash_STRBYTES];
  (void)random_token(1);  // makes sure libsodium is initialised
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), kPwhashOps, kPwhashMemBytes,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("out of memory while hashing a password");
  }
  return out;
}

bool verify_or_waste(std::string_view password, const std::optional<std::string>& hash) {
  // An empty stored hash is treated like no hash.
  if (hash && !hash->empty()) return verify(password, *hash);
  (void)verify(password, dummy_hash());
  return false;
}

}  // namespace tallo::auth
