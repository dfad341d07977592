#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "core/settings.hpp"

namespace orvanta::billing {

struct BillingSettings {
  std::string provider = "sandbox";  // "sandbox": this server's own test checkout; "stripe": a Stripe-compatible API
  std::string api_url = "https://api.stripe.com";
  std::string secret_key;                     // the provider's API key (stripe only)
  std::string webhook_secret;                 // signs the provider's event notices (stripe only)
  std::map<std::string, std::string> prices;  // plan value -> the provider's price id
  std::int64_t webhook_tolerance_s = 300;     // how old a signed event notice may be
};

// ORVANTA_BILLING_PROVIDER, ORVANTA_BILLING_API_URL, ORVANTA_BILLING_SECRET_KEY,
// ORVANTA_BILLING_WEBHOOK_SECRET, ORVANTA_BILLING_PRICES ("plan=price,plan=price") and
// ORVANTA_BILLING_WEBHOOK_TOLERANCE_S. The sandbox is the default only while the public address
// is this machine; elsewhere the provider must be named. The stripe provider needs its API address
// over HTTPS (plain HTTP only towards this machine), both secrets and the prices; throws
// ConfigError otherwise.
BillingSettings read_billing_settings(const Settings& settings, bool public_address_is_loopback);

}  // namespace orvanta::billing
