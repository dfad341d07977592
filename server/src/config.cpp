/*
 * Turns environment variables into a Config and throws ConfigError on a value it cannot accept.
 * load_config asks an injected lookup for each variable, and load_config_from_environment supplies
 * one that reads the process environment. Settings left out keep the defaults declared in Config,
 * while numbers, flags and prices go through parsers that name the variable in the error. Billing
 * is loaded last, with stricter rules for the stripe provider.
 */
#include "config.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace orvanta {
namespace {

// An empty XDG_DATA_HOME or HOME counts as missing, since joining onto it would give a path
// relative to the working directory.
std::filesystem::path default_data_dir(const EnvLookup& env) {
  if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty()) return std::filesystem::path(*xdg) / "orvanta";
  if (auto home = env("HOME"); home && !home->empty())
    return std::filesystem::path(*home) / ".local" / "share" / "orvanta";
  return std::filesystem::current_path() / "orvanta-data";
}

long long parse_number(const std::string& name, const std::string& text, long long min, long long max) {
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars takes no leading space or plus sign and reports overflow in ec. Comparing end with
  // the end of the text refuses leftovers: "80x" parses as 80 but stops one character early.
  if (ec != std::errc{} || end != text.data() + text.size() || value < min || value > max)
    throw ConfigError(name + " debe ser un número entre " + std::to_string(min) + " y " + std::to_string(max));
  return value;
}

bool parse_flag(const std::string& name, const std::string& text) {
  if (text == "1" || text == "true" || text == "yes" || text == "on") return true;
  if (text == "0" || text == "false" || text == "no" || text == "off") return false;
  throw ConfigError(name + " debe ser 1 o 0");
}

// "plan=price,plan=price" (spaces around the parts allowed).
std::map<std::string, std::string> parse_prices(const std::string& text) {
  std::map<std::string, std::string> prices;
  std::size_t start = 0;
  // The <= lets the loop see the empty entry after a trailing comma, which is then refused. In
  // "basic=p1, pro=p2" the comma is at 8, the second entry runs from 9 to 16, and start becomes
  // 17, past the size of 16, which ends the loop.
  while (start <= text.size()) {
    const auto end = std::min(text.find(',', start), text.size());
    std::string entry = text.substr(start, end - start);
    const auto equals = entry.find('=');
    auto trim = [](std::string part) {
      while (!part.empty() && part.front() == ' ') part.erase(part.begin());
      while (!part.empty() && part.back() == ' ') part.pop_back();
      return part;
    };
    if (equals == std::string::npos || trim(entry.substr(0, equals)).empty() || trim(entry.substr(equals + 1)).empty())
      throw ConfigError("ORVANTA_BILLING_PRICES debe tener la forma plan=precio,plan=precio");
    // The split is at the first '=', so a price may contain one; a plan named twice keeps the last
    // price.
    prices[trim(entry.substr(0, equals))] = trim(entry.substr(equals + 1));
    start = end + 1;
  }
  return prices;
}

// The payment provider's API is reached over HTTPS; plain HTTP only on this machine (a local stand-in).
bool allowed_api_url(const std::string& url) {
  if (url.starts_with("https://")) return url.size() > 8;
  for (const char* local : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
    const std::string prefix(local);
    // Only the end, a port or a path may follow the prefix, so a longer host name that merely
    // begins with "localhost" is refused.
    if (url.starts_with(prefix) &&
        (url.size() == prefix.size() || url[prefix.size()] == ':' || url[prefix.size()] == '/'))
      return true;
  }
  return false;
}

void load_billing(BillingSettings& billing, const std::function<std::optional<std::string>(const char*)>& set) {
  if (auto v = set("ORVANTA_BILLING_PROVIDER")) billing.provider = *v;
  if (billing.provider != "sandbox" && billing.provider != "stripe")
    throw ConfigError("ORVANTA_BILLING_PROVIDER debe ser sandbox o stripe");
  if (auto v = set("ORVANTA_BILLING_API_URL")) billing.api_url = *v;
  while (!billing.api_url.empty() && billing.api_url.back() == '/') billing.api_url.pop_back();
  if (auto v = set("ORVANTA_BILLING_SECRET_KEY")) billing.secret_key = *v;
  if (auto v = set("ORVANTA_BILLING_WEBHOOK_SECRET")) billing.webhook_secret = *v;
  if (auto v = set("ORVANTA_BILLING_PRICES")) billing.prices = parse_prices(*v);
  if (auto v = set("ORVANTA_BILLING_WEBHOOK_TOLERANCE_S"))
    billing.webhook_tolerance_s = parse_number("ORVANTA_BILLING_WEBHOOK_TOLERANCE_S", *v, 1, 3600);
  // The sandbox needs none of what follows. Prices and the tolerance were already parsed, so a
  // malformed one fails with either provider.
  if (billing.provider != "stripe") return;
  if (!allowed_api_url(billing.api_url)) throw ConfigError("ORVANTA_BILLING_API_URL debe ser una dirección https://");
  if (billing.secret_key.empty())
    throw ConfigError("ORVANTA_BILLING_PROVIDER=stripe necesita ORVANTA_BILLING_SECRET_KEY");
  if (billing.webhook_secret.empty())
    throw ConfigError("ORVANTA_BILLING_PROVIDER=stripe necesita ORVANTA_BILLING_WEBHOOK_SECRET");
  if (billing.prices.empty()) throw ConfigError("ORVANTA_BILLING_PROVIDER=stripe necesita ORVANTA_BILLING_PRICES");
}

}  // namespace

Config load_config(const EnvLookup& env) {
  Config config;
  // An empty variable counts as unset here, so the default stays.
  auto set = [&](const char* name) -> std::optional<std::string> {
    auto v = env(name);
    if (v && !v->empty()) return v;
    return std::nullopt;
  };
  // The cast relies on the range: each maximum must fit the target's type, as 65535 does for the
  // 16-bit port.
  auto number = [&](const char* name, auto& target, long long min, long long max) {
    if (auto v = set(name))
      target = static_cast<std::remove_reference_t<decltype(target)>>(parse_number(name, *v, min, max));
  };
  if (auto v = set("ORVANTA_ADDRESS")) config.address = *v;
  number("ORVANTA_PORT", config.port, 0, 65535);
  number("ORVANTA_THREADS", config.threads, 1, 256);
  auto data = set("ORVANTA_DATA_DIR");
  config.data_dir = data ? std::filesystem::path(*data) : default_data_dir(env);
  if (auto v = env("ORVANTA_CLIENT_DIR")) config.client_dir = *v;
  if (auto v = env("ORVANTA_DATABASE_URL")) config.database_url = *v;
  if (auto v = env("ORVANTA_SIGNING_KEY")) config.signing_key = *v;
  // A signing key turns the requirement on by itself, and the flag then overrides it. A key with
  // flag 0 gives no requirement; flag 1 without a key is an error.
  config.require_signature = !config.signing_key.empty();
  if (auto v = set("ORVANTA_REQUIRE_SIGNATURE")) config.require_signature = parse_flag("ORVANTA_REQUIRE_SIGNATURE", *v);
  if (config.require_signature && config.signing_key.empty())
    throw ConfigError("ORVANTA_REQUIRE_SIGNATURE necesita ORVANTA_SIGNING_KEY");
  if (auto v = set("ORVANTA_PUBLIC_URL")) {
    config.public_url = *v;
    while (!config.public_url.empty() && config.public_url.back() == '/') config.public_url.pop_back();
  }
  if (auto v = set("ORVANTA_SMTP_URL")) config.smtp.url = *v;
  if (auto v = set("ORVANTA_SMTP_USER")) config.smtp.user = *v;
  if (auto v = set("ORVANTA_SMTP_PASSWORD")) config.smtp.password = *v;
  if (auto v = set("ORVANTA_MAIL_FROM")) config.smtp.from = *v;
  number("ORVANTA_REQUEST_TIMEOUT_MS", config.request_timeout_ms, 100, 3'600'000);
  number("ORVANTA_DB_BUSY_TIMEOUT_MS", config.db_busy_timeout_ms, 0, 600'000);
  number("ORVANTA_ACCESS_TOKEN_TTL_S", config.access_token_ttl_s, 1, 24 * 3600);
  number("ORVANTA_REFRESH_TOKEN_TTL_S", config.refresh_token_ttl_s, 60, 365LL * 24 * 3600);
  if (auto v = set("ORVANTA_DEMO_PASSWORD")) config.demo_password = *v;
  load_billing(config.billing, set);
  return config;
}

Config load_config_from_environment() {
  return load_config([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    // Copied, since getenv's pointer belongs to the environment and may not survive later changes
    // to it.
    return std::string(value);
  });
}

}  // namespace orvanta
