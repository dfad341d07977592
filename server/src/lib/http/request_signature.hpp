#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta::http {

// The signature the desktop client puts on its requests: HMAC-SHA-256 under the shared key
// of "timestamp.METHOD.path.sha256(body)", where the path stops before "?" and a request
// without body digests the two-character JSON text "" instead. An upload's form body
// (multipart/form-data) counts as no body: the client signs it as "".
std::string request_body_digest(std::string_view body);  // empty body: digest of ""
std::string request_signing_message(std::string_view timestamp, std::string_view method, std::string_view target,
                                    std::string_view body);
std::string sign_request(std::string_view key, std::string_view timestamp, std::string_view method,
                         std::string_view target, std::string_view body);

// The body the signature covers: the request's body, or none for a multipart form.
std::string_view signed_body(std::optional<std::string_view> content_type, std::string_view body);

enum class SignatureCheck { valid, missing, malformed, stale, mismatch };

struct SignedRequest {
  std::string_view method;
  std::string_view target;
  std::string_view body;                         // as received; see signed_body()
  std::optional<std::string_view> content_type;  // Content-Type
  std::optional<std::string_view> timestamp;     // X-App-Timestamp
  std::optional<std::string_view> signature;     // X-App-Signature
};

// Checks a request's signature; a timestamp further than `window_ms` from `now_ms`
// (either way) is stale, so a captured request cannot be replayed later.
SignatureCheck check_request_signature(std::string_view key, const SignedRequest& request, std::int64_t now_ms,
                                       std::int64_t window_ms);

}  // namespace orvanta::http
