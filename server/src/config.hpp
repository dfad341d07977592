#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace orvanta {

// Server settings, read from ORVANTA_* environment variables. Every setting has a
// default that runs on one machine with nothing else installed.
struct Config {
  std::string address = "127.0.0.1";
  std::uint16_t port = 8787;  // 0 asks the system for a free port
  std::filesystem::path data_dir;
  std::filesystem::path client_dir;  // built client served for the browser edition; empty: none
  std::string database_url;          // empty: embedded SQLite under data_dir
  std::string signing_key;
  int threads = 4;
};

struct ConfigError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using EnvLookup = std::function<std::optional<std::string>(const char*)>;

// Builds the configuration from a variable lookup; throws ConfigError on a bad value.
Config load_config(const EnvLookup& env);
Config load_config_from_environment();

}  // namespace orvanta
