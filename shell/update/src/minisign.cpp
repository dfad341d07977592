/*
 * Decodes minisign public keys and signatures that arrive wrapped in base64, and verifies data
 * against them. Decoding peels two layers: the outer base64 gives the text file, and its lines
 * hold further base64 with the binary fields. Both decoders check line counts, prefixes and sizes
 * before cutting out fields. Verification then compares key ids, checks the signature over the
 * data, and finally checks the one covering the trusted comment; any mismatch throws UpdateError.
 */
#include "minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "error.hpp"

namespace orvanta::update {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

// Repeated calls are fine: sodium returns 1 when it is already initialised, and only a negative
// result is a failure.
void ensure_sodium() {
  if (sodium_init() < 0) throw UpdateError("No se pudo iniciar la biblioteca criptográfica");
}

// Splits a minisign file into lines, accepting LF or CRLF endings and one optional final newline.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into the caller's text, which must outlive them. "a\r\nb\n" gives "a" and "b";
  // a second final newline would add an empty line and fail the callers' line counts.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Does no bounds check of its own: the caller must already know that `bytes` holds at least
// `offset + N` bytes.
template <size_t N>
std::array<std::uint8_t, N> take(const std::string& bytes, size_t offset) {
  std::array<std::uint8_t, N> out{};
  std::memcpy(out.data(), bytes.data() + offset, N);
  return out;
}

}  // namespace

std::string encode_base64(std::span<const std::uint8_t> bytes) {
  ensure_sodium();
  // The length includes the terminating NUL: 3 bytes need 4 characters and so report 5, and the
  // result is cut back to 4.
  const size_t size = sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  std::string out(size, '\0');
  sodium_bin2base64(out.data(), size, bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(size - 1);  // drop the terminating NUL
  return out;
}

std::string decode_base64(std::string_view text) {
  ensure_sodium();
  // An upper bound: each 4 characters yield at most 3 bytes, and the extra 3 cover a remainder.
  // For 8 characters that reserves 9 bytes, of which at most 6 are used; the real length is set
  // after decoding.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                        " \t\r\n",  // line breaks from wrapping tools carry no data
                        &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    throw UpdateError("El texto no es base64 válido");
  out.resize(length);
  return out;
}

MinisignPublicKey decode_public_key(std::string_view base64_file) {
  const std::string file = decode_base64(base64_file);
  const auto lines = lines_of(file);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrusted))
    throw UpdateError("La clave pública no tiene el formato de minisign");
  const std::string raw = decode_base64(lines[1]);
  // The 42 bytes are 2 for the algorithm, 8 for the key id and 32 for the key, hence the offsets 2
  // and 10 below.
  if (raw.size() != 42 || raw.compare(0, 2, "Ed") != 0)
    throw UpdateError("La clave pública no es una clave Ed25519 de minisign");
  return MinisignPublicKey{take<8>(raw, 2), take<32>(raw, 10)};
}

MinisignSignature decode_signature(std::string_view base64_file) {
  const std::string file = decode_base64(base64_file);
  const auto lines = lines_of(file);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted))
    throw UpdateError("La firma no tiene el formato de minisign");
  const std::string raw = decode_base64(lines[1]);
  // Here the layout is 2 bytes of algorithm, 8 of key id and 64 of signature, 74 in all.
  if (raw.size() != 74) throw UpdateError("La firma no tiene el tamaño de una firma de minisign");
  MinisignSignature signature;
  // Case matters: "ED" marks a signature over a hash of the data, "Ed" one over the data itself.
  if (raw.compare(0, 2, "ED") == 0)
    signature.prehashed = true;
  else if (raw.compare(0, 2, "Ed") != 0)
    throw UpdateError("La firma usa un algoritmo desconocido");
  signature.key_id = take<8>(raw, 2);
  signature.signature = take<64>(raw, 10);
  // Copied into a string because the line is a view into the local `file`, which ends with this
  // function.
  signature.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  const std::string global = decode_base64(lines[3]);
  if (global.size() != 64) throw UpdateError("La firma global no tiene el tamaño esperado");
  signature.global_signature = take<64>(global, 0);
  return signature;
}

void verify_signature(const MinisignPublicKey& key, const MinisignSignature& signature,
                      std::span<const std::uint8_t> data) {
  ensure_sodium();
  // Compared first so that a signature from another key gets its own message instead of a general
  // "not valid".
  if (signature.key_id != key.key_id) throw UpdateError("La firma se hizo con otra clave");

  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
  std::span<const std::uint8_t> message = data;
  if (signature.prehashed) {
    // Hashes with unkeyed BLAKE2b at its maximum of 64 bytes. `message` then refers to `digest`,
    // which therefore has to be declared outside this block.
    crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
    message = digest;
  }
  if (crypto_sign_verify_detached(signature.signature.data(), message.data(), message.size(), key.key.data()) != 0)
    throw UpdateError("La firma del archivo no es válida");

  // The trusted comment is bound to the file's signature by a second signature over both.
  std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
  // The comment is appended without its prefix, as the decoder stored it: a 20-byte comment gives
  // 64 + 20 = 84 signed bytes.
  global.insert(global.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  if (crypto_sign_verify_detached(signature.global_signature.data(), global.data(), global.size(), key.key.data()) != 0)
    throw UpdateError("El comentario de confianza de la firma fue alterado");
}

}  // namespace orvanta::update
