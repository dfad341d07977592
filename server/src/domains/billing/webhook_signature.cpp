/*
 * Decides whether a webhook notice carries a valid and recent signature. The header is split into
 * its timestamp and v1 signatures, the age is checked, and only then is the HMAC computed and
 * compared, so malformed or stale headers cost no hashing.
 */
#include "billing/webhook_signature.hpp"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "core/crypto.hpp"

namespace orvanta::billing {

WebhookSignature check_webhook_signature(std::string_view header, std::string_view payload, std::string_view secret,
                                         std::int64_t now_s, std::int64_t tolerance_s) {
  if (header.empty()) return WebhookSignature::missing;
  std::optional<std::int64_t> timestamp;
  std::string_view timestamp_text;
  std::vector<std::string_view> signatures;
  while (!header.empty()) {
    const auto comma = header.find(',');
    const auto item = header.substr(0, comma);
    // After the last item the header becomes empty, which ends the loop.
    header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
    const auto equals = item.find('=');
    if (equals == std::string_view::npos) return WebhookSignature::malformed;
    const auto key = item.substr(0, equals);
    const auto value = item.substr(equals + 1);
    if (key == "t") {
      std::int64_t parsed = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), parsed);
      // The whole value must be a number, so t=12x is malformed, and so is a second t.
      if (ec != std::errc{} || end != value.data() + value.size() || timestamp) return WebhookSignature::malformed;
      timestamp = parsed;
      // The digits are kept as sent because the signature covers that text; 0012 written back from
      // the number would read 12.
      timestamp_text = value;
    } else if (key == "v1") {
      signatures.push_back(value);
    }
    // Other schemes (v0, test keys) are not ours to trust.
  }
  if (!timestamp || signatures.empty()) return WebhookSignature::malformed;
  const auto age = now_s - *timestamp;
  // The limit holds in both directions: with a tolerance of 300, ages from -300 to 300 pass and
  // 301 is stale.
  if (age > tolerance_s || age < -tolerance_s) return WebhookSignature::stale;
  std::string signed_text(timestamp_text);
  signed_text.append(".").append(payload);
  const std::string expected = crypto::hmac_sha256_hex(secret, signed_text);
  bool matched = false;
  // Every candidate is compared, so the time taken does not tell which one came close.
  for (const auto signature : signatures) matched |= crypto::equal_constant_time(signature, expected);
  return matched ? WebhookSignature::valid : WebhookSignature::mismatch;
}

}  // namespace orvanta::billing
