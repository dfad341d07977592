/*
 * Turns the server's settings into a checked BillingSettings value, throwing ConfigError on the
 * first problem. Values are read for either provider, then the Stripe requirements are tested only
 * when that provider is chosen. Prices are only split into pairs here; whether the plan names
 * exist is decided by price_ids.
 */
#include "billing/settings.hpp"

#include <algorithm>

#include "core/address.hpp"
#include "core/text.hpp"

namespace orvanta::billing {
namespace {

// "plan=price,plan=price" (spaces around the parts allowed).
std::map<std::string, std::string> parse_prices(const std::string& text) {
  std::map<std::string, std::string> prices;
  std::size_t start = 0;
  // The bound includes the text's size so that a last, empty entry is still seen. "a=1,b=2" has
  // size 7: the first entry ends at 3, the second starts at 4 and ends at 7, and start becomes 8,
  // ending the loop. "a=1," reaches start 4 with an empty entry and throws, as does an empty text.
  while (start <= text.size()) {
    const auto end = std::min(text.find(',', start), text.size());
    const std::string entry = text.substr(start, end - start);
    // Only the first equals sign splits the entry, so a price may contain others.
    const auto equals = entry.find('=');
    const std::string plan = equals == std::string::npos ? "" : trimmed(entry.substr(0, equals));
    const std::string price = equals == std::string::npos ? "" : trimmed(entry.substr(equals + 1));
    if (plan.empty() || price.empty())
      throw ConfigError("ORVANTA_BILLING_PRICES debe tener la forma plan=precio,plan=precio");
    // A plan named twice keeps its last price.
    prices[plan] = price;
    start = end + 1;
  }
  return prices;
}

}  // namespace

BillingSettings read_billing_settings(const Settings& settings, bool public_address_is_loopback) {
  BillingSettings billing;
  // The sandbox activates any plan without payment: a public server must choose it on purpose.
  if (!public_address_is_loopback && !settings.find("ORVANTA_BILLING_PROVIDER"))
    throw ConfigError(
        "ORVANTA_BILLING_PROVIDER debe elegirse (stripe, o sandbox a propósito) cuando la dirección pública no es "
        "de esta máquina");
  billing.provider = settings.choice("ORVANTA_BILLING_PROVIDER", billing.provider, {"sandbox", "stripe"});
  billing.api_url = settings.address("ORVANTA_BILLING_API_URL", billing.api_url);
  billing.secret_key = settings.text("ORVANTA_BILLING_SECRET_KEY", "");
  billing.webhook_secret = settings.text("ORVANTA_BILLING_WEBHOOK_SECRET", "");
  // Malformed prices throw even when the sandbox is chosen, since parsing comes before the
  // provider check.
  if (auto prices = settings.find("ORVANTA_BILLING_PRICES")) billing.prices = parse_prices(*prices);
  billing.webhook_tolerance_s =
      settings.number("ORVANTA_BILLING_WEBHOOK_TOLERANCE_S", billing.webhook_tolerance_s, 1, 3600);
  // The sandbox needs no key, secret or prices, so it leaves before the checks below.
  if (billing.provider != "stripe") return billing;
  if (!is_safe_api_url(billing.api_url)) throw ConfigError("ORVANTA_BILLING_API_URL debe ser una dirección https://");
  if (billing.secret_key.empty())
    throw ConfigError("ORVANTA_BILLING_PROVIDER=stripe necesita ORVANTA_BILLING_SECRET_KEY");
  if (billing.webhook_secret.empty())
    throw ConfigError("ORVANTA_BILLING_PROVIDER=stripe necesita ORVANTA_BILLING_WEBHOOK_SECRET");
  if (billing.prices.empty()) throw ConfigError("ORVANTA_BILLING_PROVIDER=stripe necesita ORVANTA_BILLING_PRICES");
  return billing;
}

}  // namespace orvanta::billing
