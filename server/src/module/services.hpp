#pragma once
#include <memory>
#include <string>
#include <vector>

#include "http/app.hpp"
#include "module/config.hpp"
#include "module/domain_events.hpp"

namespace orvanta::db {
class Database;
}
namespace orvanta::mail {
class Mailer;
}
namespace orvanta::realtime {
class Hub;
}
namespace orvanta::storage {
class Files;
}

namespace orvanta::app {

// What every domain module may use. Owned by main; lives as long as the server.
struct Services {
  const Config& config;
  db::Database& db;
  mail::Mailer& mailer;
  realtime::Hub& hub;
  // Base of links in e-mails (no trailing slash); known once the server listens.
  std::string public_url;
  // Installed by the auth module: resolves access tokens for authenticated routes and sockets.
  http::Authenticator authenticator;
  // Where rate limits count: this process's memory, or on PostgreSQL the database, so that
  // several servers share one count.
  http::LimiterFactory limiters = http::in_memory_limiters();
  // Objects a module keeps alive while the server runs (background work, caches).
  std::vector<std::shared_ptr<void>> keep_alive;
  // What domains announce to each other (see DomainEvents).
  DomainEvents events;
  // Installed by the storage module: upload forms, signed addresses and stored files.
  std::shared_ptr<storage::Files> files;
};

}  // namespace orvanta::app
