/*
 * Carries the hub's encoded messages between processes by PostgreSQL notifications. broadcast
 * sends a short message inside the notification and stores a long one as a row, sending "@" and
 * the row's id; received undoes either form and passes the message to the hub.
 */
#include "realtime/pg_fanout.hpp"

#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "core/log.hpp"

namespace orvanta::realtime {
namespace {
constexpr const char* kChannel = "orvanta_events";
// PostgreSQL refuses notification payloads of 8000 bytes or more.
constexpr std::size_t kInlineLimit = 7000;
// Leaves listeners a minute to fetch a row; older ones are deleted when the next long message is
// stored.
constexpr std::int64_t kStoredEventLifetimeMs = 60'000;
}  // namespace

std::vector<db::Migration> realtime_migrations() {
  return {{"realtime/001-events",
           "CREATE TABLE realtime_events (id TEXT PRIMARY KEY, payload TEXT NOT NULL, created_at BIGINT NOT NULL);"
           "CREATE INDEX realtime_events_created ON realtime_events (created_at);",
           std::nullopt}};
}

// listener_ is the last member, so db_ and hub_ are set before its callback can run.
PgFanout::PgFanout(db::Database& db, const std::string& url, Hub& hub)
    : db_(db), hub_(hub), listener_(url, kChannel, [this](const std::string& payload) { received(payload); }) {}

bool PgFanout::broadcast(const std::string& encoded) {
  try {
    // 7000 bytes still go inline, 7001 go through the table. The hub's messages are JSON objects
    // starting with "{", so none is mistaken for an "@" reference.
    if (encoded.size() <= kInlineLimit) {
      db_.execute("SELECT pg_notify($1, $2)", {std::string(kChannel), encoded});
      return true;
    }
    const std::string id = crypto::random_id();
    const std::int64_t now = system_now_ms();
    // PostgreSQL sends notifications at commit, so the row is visible by the time a listener asks
    // for it.
    db_.transaction([&](db::Session& s) {
      s.execute("DELETE FROM realtime_events WHERE created_at < $1", {now - kStoredEventLifetimeMs});
      s.execute("INSERT INTO realtime_events (id, payload, created_at) VALUES ($1, $2, $3)", {id, encoded, now});
      s.execute("SELECT pg_notify($1, $2)", {std::string(kChannel), "@" + id});
    });
    return true;
  } catch (const db::Error& e) {
    log::error(std::string("realtime: ") + e.what());
    return false;
  }
}

void PgFanout::received(const std::string& payload) {
  if (!payload.starts_with("@")) return hub_.deliver_encoded(payload);
  try {
    const auto result = db_.execute("SELECT payload FROM realtime_events WHERE id = $1", {payload.substr(1)});
    if (!result.empty()) hub_.deliver_encoded(result.one().text(0));
  } catch (const db::Error& e) {
    log::error(std::string("realtime: ") + e.what());
  }
}

}  // namespace orvanta::realtime
