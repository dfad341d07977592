#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace orvanta {

struct SmtpSettings {
  std::string url;  // smtp://host:port or smtps://host:port; empty: mails are written to the log
  std::string user;
  std::string password;
  std::string from = "Orvanta <no-reply@orvanta.local>";
};

struct BillingSettings {
  std::string provider = "sandbox";  // "sandbox": this server's own test checkout; "stripe": a Stripe-compatible API
  std::string api_url = "https://api.stripe.com";
  std::string secret_key;                     // the provider's API key (stripe only)
  std::string webhook_secret;                 // signs the provider's event notices (stripe only)
  std::map<std::string, std::string> prices;  // plan value -> the provider's price id
  std::int64_t webhook_tolerance_s = 300;     // how old a signed event notice may be
};

// Server settings, read from ORVANTA_* environment variables. Every setting has a
// default that runs on one machine with nothing else installed.
struct Config {
  std::string address = "127.0.0.1";
  std::uint16_t port = 8787;  // 0 asks the system for a free port
  std::filesystem::path data_dir;
  std::filesystem::path client_dir;  // built client served for the browser edition; empty: none
  std::string database_url;          // empty: embedded SQLite under data_dir
  std::string signing_key;
  // Refuse calls that present themselves as the desktop client without a signature.
  bool require_signature = false;
  std::string public_url;  // base of links in e-mails; empty: the address the server listens on
  SmtpSettings smtp;
  BillingSettings billing;
  int threads = 4;
  std::int64_t request_timeout_ms = 30'000;  // to receive a whole request; also the idle keep-alive limit
  std::int64_t db_busy_timeout_ms = 5'000;   // how long SQLite waits for a lock before answering 503
  std::int64_t access_token_ttl_s = 15 * 60;
  std::int64_t refresh_token_ttl_s = 30 * 24 * 3600;
  std::string demo_password;  // password of the demo accounts; empty: one is generated

  std::filesystem::path sqlite_path() const { return data_dir / "orvanta.db"; }
};

struct ConfigError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using EnvLookup = std::function<std::optional<std::string>(const char*)>;

// Builds the configuration from a variable lookup; throws ConfigError on a bad value.
Config load_config(const EnvLookup& env);
Config load_config_from_environment();

}  // namespace orvanta
