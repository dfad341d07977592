#include "http/shared_limiter.hpp"

#include <atomic>

namespace orvanta::http {
namespace {

// Each event is a row; a key's rows older than the window are dropped as it is counted, and
// every key's once per window.
class DatabaseLimiter final : public Limiter {
 public:
  DatabaseLimiter(db::Database& db, std::string name, int limit, std::int64_t window_ms, Clock clock)
      : db_(db), name_(std::move(name)), limit_(limit), window_ms_(window_ms), clock_(std::move(clock)) {}

  bool exceeded(const std::string& key) override {
    return db_.read([&](db::Session& s) { return count(s, key, clock_()) >= limit_; });
  }

  void record(const std::string& key) override {
    locked(key, [&](db::Session& s, std::int64_t now) {
      insert(s, key, now);
      return true;
    });
  }

  bool try_record(const std::string& key) override {
    return locked(key, [&](db::Session& s, std::int64_t now) {
      if (count(s, key, now) >= limit_) return false;
      insert(s, key, now);
      return true;
    });
  }

  void clear(const std::string& key) override {
    db_.execute("DELETE FROM rate_limit_events WHERE limiter = $1 AND subject = $2", {name_, key});
  }

 private:
  // Counting and recording one key is one step for all servers: a transaction holding a lock
  // on the key, so two servers cannot both take the last place.
  template <typename F>
  bool locked(const std::string& key, F&& step) {
    const auto now = clock_();
    sweep(now);
    return db_.transaction([&](db::Session& s) {
      if (s.backend() == db::Backend::postgres)
        s.execute("SELECT pg_advisory_xact_lock(hashtextextended($1, 0))", {name_ + '\n' + key});
      s.execute("DELETE FROM rate_limit_events WHERE limiter = $1 AND subject = $2 AND happened_at <= $3",
                {name_, key, now - window_ms_});
      return step(s, now);
    });
  }

  std::int64_t count(db::Session& s, const std::string& key, std::int64_t now) const {
    return s
        .execute("SELECT COUNT(*) FROM rate_limit_events WHERE limiter = $1 AND subject = $2 AND happened_at > $3",
                 {name_, key, now - window_ms_})
        .one()
        .integer(0);
  }

  void insert(db::Session& s, const std::string& key, std::int64_t now) const {
    s.execute("INSERT INTO rate_limit_events (limiter, subject, happened_at) VALUES ($1, $2, $3)", {name_, key, now});
  }

  // Keys that are never counted again would otherwise stay for good.
  void sweep(std::int64_t now) {
    auto last = last_sweep_.load();
    if (now - last < window_ms_ || !last_sweep_.compare_exchange_strong(last, now)) return;
    db_.execute("DELETE FROM rate_limit_events WHERE limiter = $1 AND happened_at <= $2", {name_, now - window_ms_});
  }

  db::Database& db_;
  std::string name_;
  int limit_;
  std::int64_t window_ms_;
  Clock clock_;
  std::atomic<std::int64_t> last_sweep_{0};
};

}  // namespace

std::vector<db::Migration> rate_limit_migrations() {
  return {{"limits/001-events",
           "CREATE TABLE rate_limit_events (limiter TEXT NOT NULL, subject TEXT NOT NULL, happened_at BIGINT NOT NULL);"
           "CREATE INDEX rate_limit_events_subject ON rate_limit_events (limiter, subject, happened_at);",
           std::nullopt}};
}

LimiterFactory database_limiters(db::Database& db, Clock clock) {
  return [&db, clock](std::string_view name, int limit, std::int64_t window_ms) -> std::unique_ptr<Limiter> {
    return std::make_unique<DatabaseLimiter>(db, std::string(name), limit, window_ms, clock);
  };
}

}  // namespace orvanta::http
