/*
 * Turns the settings into the Config the server runs on. Where a setting is absent, most values
 * keep the default Config already has, and numbers are read with the range they must lie in. Some
 * values depend on earlier ones, so the order of the reads matters, and a bad combination stops
 * the load with a ConfigError.
 */
#include "app/config.hpp"

#include <stdexcept>
#include "core/address.hpp"

namespace orvanta {
namespace {

// The first variable found wins. With only HOME=/srv/app the result is
// /srv/app/.local/share/orvanta.
std::filesystem::path default_data_dir(const Settings& settings) {
  if (auto xdg = settings.find("XDG_DATA_HOME")) return std::filesystem::path(*xdg) / "orvanta";
  if (auto home = settings.find("HOME")) return std::filesystem::path(*home) / ".local" / "share" / "orvanta";
  return std::filesystem::current_path() / "orvanta-data";
}

}  // namespace

Config load_config(const Settings& settings) {
  Config config{settings};
  config.address = settings.text("ORVANTA_ADDRESS", config.address);
  config.port = static_cast<std::uint16_t>(settings.number("ORVANTA_PORT", config.port, 0, 65535));
  config.threads = static_cast<int>(settings.number("ORVANTA_THREADS", config.threads, 1, 256));
  auto data = settings.find("ORVANTA_DATA_DIR");
  config.data_dir = data ? std::filesystem::path(*data) : default_data_dir(settings);
  config.client_dir = settings.text("ORVANTA_CLIENT_DIR", "");
  config.database_url = settings.text("ORVANTA_DATABASE_URL", "");
  config.signing_key = settings.text("ORVANTA_SIGNING_KEY", "");
  // Must follow the signing key, whose presence is the default: setting a key turns the
  // requirement on unless the flag says otherwise.
  config.require_signature = settings.flag("ORVANTA_REQUIRE_SIGNATURE", !config.signing_key.empty());
  if (config.require_signature && config.signing_key.empty())
    throw ConfigError("ORVANTA_REQUIRE_SIGNATURE necesita ORVANTA_SIGNING_KEY");
  config.public_url = settings.address("ORVANTA_PUBLIC_URL", "");
  try {
    config.trusted_proxies = http::TrustedProxies::parse(settings.text("ORVANTA_TRUSTED_PROXIES", ""));
  } catch (const std::invalid_argument& e) {
    // Rethrown as ConfigError so that callers see one type for bad settings.
    throw ConfigError(e.what());
  }
  config.request_timeout_ms = settings.number("ORVANTA_REQUEST_TIMEOUT_MS", config.request_timeout_ms, 100, 3'600'000);
  config.db_busy_timeout_ms = settings.number("ORVANTA_DB_BUSY_TIMEOUT_MS", config.db_busy_timeout_ms, 0, 600'000);
  // At least once a minute, so a socket never outlives its session by more than that.
  config.session_check_ms = settings.number("ORVANTA_SESSION_CHECK_MS", config.session_check_ms, 100, 60'000);
  config.demo_password = settings.text("ORVANTA_DEMO_PASSWORD", "");
  return config;
}

}  // namespace orvanta
