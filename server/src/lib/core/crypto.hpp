#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace orvanta::crypto {

// Call once before any other function (initialises libsodium).
void initialise();

std::string sha256_hex(std::string_view data);
std::string hmac_sha256_hex(std::string_view key, std::string_view message);
// Compares two texts in time independent of where they differ.
bool equal_constant_time(std::string_view a, std::string_view b);
// `bytes` random bytes as unpadded base64url text (URL- and cookie-safe).
std::string random_token(std::size_t bytes = 32);
// A token derived from a secret one: HMAC-SHA-256 of `label` under `secret`, as unpadded
// base64url text like random_token(). Unpredictable to anyone who lacks `secret`.
std::string derive_token(std::string_view secret, std::string_view label);
// A random identifier for records (32 lowercase hex digits).
std::string random_id();
// What is stored of an opaque token (its SHA-256), so a copy of the database opens nothing.
std::string token_hash(std::string_view token);

}  // namespace orvanta::crypto
