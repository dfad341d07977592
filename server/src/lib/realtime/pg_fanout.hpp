#pragma once
#include <memory>
#include <string>

#include "db/database.hpp"
#include "db/migrations.hpp"
#include "db/postgres.hpp"
#include "realtime/hub.hpp"

namespace orvanta::realtime {

// Fans events out between server processes sharing one PostgreSQL database: NOTIFY on one
// channel; every process LISTENs and delivers to its own sockets. Events too large for a
// notification travel through the realtime_events table and the notification names the row.
class PgFanout final : public Fanout {
 public:
  PgFanout(db::Database& db, const std::string& url, Hub& hub);
  bool broadcast(const std::string& encoded) override;
  bool wait_ready(std::chrono::milliseconds timeout) { return listener_.wait_ready(timeout); }

 private:
  void received(const std::string& payload);

  db::Database& db_;
  Hub& hub_;
  db::NotificationListener listener_;
};

std::vector<db::Migration> realtime_migrations();

}  // namespace orvanta::realtime
