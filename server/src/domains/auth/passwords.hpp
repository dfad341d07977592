#pragma once
#include <string>
#include <string_view>

namespace orvanta::auth {

// Argon2id (libsodium's interactive limits) in the self-describing $argon2id$… form.
std::string hash_password(std::string_view password);
bool verify_password(std::string_view stored_hash, std::string_view password);
// Spends the same work as a real check, so an unknown address answers as slowly as a known one.
void verify_against_dummy(std::string_view password);

}  // namespace orvanta::auth
