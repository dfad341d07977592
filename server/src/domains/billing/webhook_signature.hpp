#pragma once
#include <cstdint>
#include <string_view>

namespace orvanta::billing {

enum class WebhookSignature { valid, missing, malformed, stale, mismatch };

// Checks a Stripe-Signature header ("t=<unix seconds>,v1=<hex HMAC-SHA256>[,v1=…]"): one v1
// must be the HMAC-SHA256, keyed with the webhook secret, of "<t>.<payload>", compared in
// constant time; and t must lie within `tolerance_s` of now, so a captured notice cannot be
// replayed later.
WebhookSignature check_webhook_signature(std::string_view header, std::string_view payload, std::string_view secret,
                                         std::int64_t now_s, std::int64_t tolerance_s);

}  // namespace orvanta::billing
