// Minisign public keys and signatures (Ed25519), as published beside each release.
// Both arrive as base64 of the whole minisign file, so they fit in a build setting and a JSON field.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace orvanta::update {

using KeyId = std::array<std::uint8_t, 8>;

struct MinisignPublicKey {
  KeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = false;  // "ED": signs BLAKE2b-512 of the file; legacy "Ed": signs the file itself
  KeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};  // over signature || trusted comment
};

// Both throw UpdateError when the text is not base64 of a well-formed minisign file.
MinisignPublicKey decode_public_key(std::string_view base64_file);
MinisignSignature decode_signature(std::string_view base64_file);

// Throws UpdateError unless the signature is by this key, over these bytes, with an intact trusted comment.
void verify_signature(const MinisignPublicKey& key, const MinisignSignature& signature,
                      std::span<const std::uint8_t> data);

// Standard base64 (with padding) helpers shared with the tests and the packaging.
std::string encode_base64(std::span<const std::uint8_t> bytes);
std::string decode_base64(std::string_view text);  // throws UpdateError

}  // namespace orvanta::update
