/*
 * Builds the text a request is signed over, signs it with HMAC-SHA256 and checks a received
 * signature against one computed here. The check goes from cheap to costly: presence, form, age,
 * and only then the hashing of the body. Signer and checker must build the message byte for byte
 * alike, so a change to its layout breaks existing clients.
 */
#include "http/request_signature.hpp"

#include <cctype>
#include <charconv>

#include "core/crypto.hpp"

namespace orvanta::http {

// An empty body is hashed as two quote characters, not as zero bytes.
std::string request_body_digest(std::string_view body) {
  return crypto::sha256_hex(body.empty() ? std::string_view("\"\"") : body);
}

std::string request_signing_message(std::string_view timestamp, std::string_view method, std::string_view target,
                                    std::string_view body) {
  // The target "/a?b=1" gives the path "/a"; without "?" the whole target is taken.
  const std::string_view path = target.substr(0, target.find('?'));
  std::string message;
  // 67 is the three dots plus the 64 hex digits of the digest.
  message.reserve(timestamp.size() + method.size() + path.size() + 67);
  message.append(timestamp).append(".").append(method).append(".").append(path).append(".");
  message.append(request_body_digest(body));
  return message;
}

std::string sign_request(std::string_view key, std::string_view timestamp, std::string_view method,
                         std::string_view target, std::string_view body) {
  return crypto::hmac_sha256_hex(key, request_signing_message(timestamp, method, target, body));
}

// A multipart body is signed as if it were empty, so the signature can be checked without having
// the whole upload at hand.
std::string_view signed_body(std::optional<std::string_view> content_type, std::string_view body) {
  constexpr std::string_view form = "multipart/form-data";
  if (!content_type || content_type->size() < form.size()) return body;
  for (std::size_t i = 0; i < form.size(); ++i)
    if (std::tolower(static_cast<unsigned char>((*content_type)[i])) != form[i]) return body;
  const std::string_view rest = content_type->substr(form.size());
  // The type name must end here, or a longer one such as "multipart/form-database" would match
  // too.
  const bool whole_type = rest.empty() || rest.front() == ';' || rest.front() == ' ' || rest.front() == '\t';
  return whole_type ? std::string_view() : body;
}

SignatureCheck check_request_signature(std::string_view key, const SignedRequest& request, std::int64_t now_ms,
                                       std::int64_t window_ms) {
  if (!request.timestamp || !request.signature) return SignatureCheck::missing;
  const std::string_view timestamp = *request.timestamp;
  std::int64_t sent_ms = 0;
  auto [end, ec] = std::from_chars(timestamp.data(), timestamp.data() + timestamp.size(), sent_ms);
  // The number must fill the whole timestamp, so "12x" is refused although from_chars reads 12
  // from it.
  if (ec != std::errc{} || end != timestamp.data() + timestamp.size() || timestamp.empty() ||
      request.signature->size() != 64)
    return SignatureCheck::malformed;
  // Both bounds are inclusive: with now 100000 and a window of 5000, 95000 to 105000 pass.
  if (sent_ms > now_ms + window_ms || sent_ms < now_ms - window_ms) return SignatureCheck::stale;
  // Signs the timestamp as received, not the parsed number, so leading zeros count.
  const std::string expected =
      sign_request(key, timestamp, request.method, request.target, signed_body(request.content_type, request.body));
  return crypto::equal_constant_time(expected, *request.signature) ? SignatureCheck::valid : SignatureCheck::mismatch;
}

}  // namespace orvanta::http
