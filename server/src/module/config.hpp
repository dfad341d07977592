#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/settings.hpp"
#include "http/client_address.hpp"

namespace orvanta {

// The server's own settings: where it listens and keeps its data, its database, the request
// signature and the limits of its threads and requests. The modules read theirs (mail, tokens,
// billing, Bible texts) from `settings` when they are installed.
struct Config {
  Settings settings = Settings::from_environment();
  std::string address = "127.0.0.1";
  std::uint16_t port = 8787;  // 0 asks the system for a free port
  std::filesystem::path data_dir;
  std::filesystem::path client_dir;  // built client served for the browser edition; empty: none
  std::string database_url;          // empty: embedded SQLite under data_dir
  std::string signing_key;
  // Refuse calls that present themselves as the desktop client without a signature.
  bool require_signature = false;
  std::string public_url;                // base of links in e-mails; empty: the address the server listens on
  http::TrustedProxies trusted_proxies;  // proxies whose X-Forwarded-For / Forwarded name the client
  int threads = 4;
  std::int64_t request_timeout_ms = 30'000;  // to receive a whole request; also the idle keep-alive limit
  std::int64_t db_busy_timeout_ms = 5'000;   // how long SQLite waits for a lock before answering 503
  std::int64_t session_check_ms = 60'000;    // how often an open socket re-checks its access token
  std::string demo_password;                 // password of the demo accounts; empty: one is generated

  std::filesystem::path sqlite_path() const { return data_dir / "orvanta.db"; }
  // Whether the address users reach the server at (the public address, else the listening one)
  // is this machine: the defaults that fake success (log mailer, sandbox billing) hold only then.
  bool public_address_is_loopback() const;
};

}  // namespace orvanta
