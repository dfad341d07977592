/*
 * Hashes and checks passwords with libsodium, whose hash string carries its own salt and limits,
 * so a check needs only that string and the password.
 */
#include "auth/passwords.hpp"

#include <sodium.h>

#include <stdexcept>

namespace orvanta::auth {

std::string hash_password(std::string_view password) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("password hashing ran out of memory");
  return out;
}

bool verify_password(std::string_view stored_hash, std::string_view password) {
  // libsodium reads the hash as a null-terminated string, which a string_view does not promise.
  const std::string hash(stored_hash);
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void verify_against_dummy(std::string_view password) {
  // Computed once, on the first call, and reused by the later ones.
  static const std::string dummy = hash_password("orvanta-dummy-password");
  (void)verify_password(dummy, password);
}

}  // namespace orvanta::auth
