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

long parse_number(const std::string& name, const std::string& text, long min, long max) {
  long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value < min || value > max)
    throw ConfigError(name + " debe ser un número entre " + std::to_string(min) + " y " + std::to_string(max));
  return value;
}

}  // namespace

Config load_config(const EnvLookup& env) {
  Config config;
  if (auto v = env("ORVANTA_ADDRESS"); v && !v->empty()) config.address = *v;
  if (auto v = env("ORVANTA_PORT"); v && !v->empty())
    config.port = static_cast<std::uint16_t>(parse_number("ORVANTA_PORT", *v, 0, 65535));
  if (auto v = env("ORVANTA_THREADS"); v && !v->empty())
    config.threads = static_cast<int>(parse_number("ORVANTA_THREADS", *v, 1, 256));
  auto data = env("ORVANTA_DATA_DIR");
  config.data_dir = data && !data->empty() ? std::filesystem::path(*data) : default_data_dir(env);
  if (auto v = env("ORVANTA_CLIENT_DIR")) config.client_dir = *v;
  if (auto v = env("ORVANTA_DATABASE_URL")) config.database_url = *v;
  if (auto v = env("ORVANTA_SIGNING_KEY")) config.signing_key = *v;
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
