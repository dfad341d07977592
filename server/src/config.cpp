#include "config.hpp"

#include <charconv>
#include <cstdlib>

namespace orvanta {
namespace {

std::filesystem::path default_data_dir(const EnvLookup& env) {
  if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty()) return std::filesystem::path(*xdg) / "orvanta";
  if (auto home = env("HOME"); home && !home->empty())
    return std::filesystem::path(*home) / ".local" / "share" / "orvanta";
  return std::filesystem::current_path() / "orvanta-data";
}

long long parse_number(const std::string& name, const std::string& text, long long min, long long max) {
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value < min || value > max)
    throw ConfigError(name + " debe ser un número entre " + std::to_string(min) + " y " + std::to_string(max));
  return value;
}

bool parse_flag(const std::string& name, const std::string& text) {
  if (text == "1" || text == "true" || text == "yes" || text == "on") return true;
  if (text == "0" || text == "false" || text == "no" || text == "off") return false;
  throw ConfigError(name + " debe ser 1 o 0");
}

}  // namespace

Config load_config(const EnvLookup& env) {
  Config config;
  auto set = [&](const char* name) -> std::optional<std::string> {
    auto v = env(name);
    if (v && !v->empty()) return v;
    return std::nullopt;
  };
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
  return config;
}

Config load_config_from_environment() {
  return load_config([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  });
}

}  // namespace orvanta
