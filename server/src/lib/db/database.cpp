#include "db/database.hpp"

#include <charconv>

#include "db/postgres.hpp"
#include "db/sqlite.hpp"

namespace orvanta::db {

const std::string& Row::text(std::size_t i) const {
  const auto& value = values.at(i);
  if (!value) throw Error("column " + std::to_string(i) + " is NULL");
  return *value;
}

std::int64_t Row::integer(std::size_t i) const {
  const std::string& value = text(i);
  std::int64_t number = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (ec != std::errc{} || end != value.data() + value.size())
    throw Error("column " + std::to_string(i) + " is not an integer");
  return number;
}

std::optional<std::int64_t> Row::optional_integer(std::size_t i) const {
  if (is_null(i)) return std::nullopt;
  return integer(i);
}

const Row& Result::one() const& {
  if (rows.empty()) throw Error("query returned no row");
  return rows.front();
}

Row Result::one() && {
  if (rows.empty()) throw Error("query returned no row");
  return std::move(rows.front());
}

Database::Database(Backend backend, Opener opener, std::size_t pool_size)
    : backend_(backend), opener_(std::move(opener)), capacity_(pool_size == 0 ? 1 : pool_size) {
  // Open one connection now so that a wrong setting shows at start-up.
  idle_.push_back(opener_());
  open_ = 1;
}

Database::~Database() = default;

std::unique_ptr<Connection> Database::acquire() {
  std::unique_lock lock(mutex_);
  // Waiting longer than this means the database is stuck; the caller answers 503.
  if (!available_.wait_for(lock, std::chrono::seconds(15), [&] { return !idle_.empty() || open_ < capacity_; }))
    throw Unavailable("no database connection free");
  if (!idle_.empty()) {
    auto connection = std::move(idle_.back());
    idle_.pop_back();
    if (connection->healthy()) return connection;
    --open_;  // dropped below; reopened in its place
  }
  ++open_;
  lock.unlock();
  try {
    return opener_();
  } catch (...) {
    std::lock_guard relock(mutex_);
    --open_;
    available_.notify_one();
    throw;
  }
}

void Database::release(std::unique_ptr<Connection> connection) {
  std::lock_guard lock(mutex_);
  if (connection && connection->healthy()) {
    idle_.push_back(std::move(connection));
  } else {
    // One lost connection usually means the server went away: the idle ones are lost too, so
    // they are reopened on next use rather than each failing one request.
    open_ -= 1 + idle_.size();
    idle_.clear();
  }
  available_.notify_all();
}

Database::WriterTurn::WriterTurn(Database& db) {
  if (db.backend_ != Backend::sqlite) return;
  // As long as a connection from the pool: longer means the database is stuck (503).
  if (!db.writer_.try_lock_for(std::chrono::seconds(15))) throw Unavailable("no turn to write: a transaction is stuck");
  held = &db.writer_;
}

Database::WriterTurn::~WriterTurn() {
  if (held) held->unlock();
}

Database::Lease::Lease(Database& database) : db(database), connection(database.acquire()) {}
Database::Lease::~Lease() { db.release(std::move(connection)); }

Result Database::execute(std::string_view sql, std::initializer_list<Param> params) {
  Lease lease(*this);
  return lease.connection->execute(sql, std::span<const Param>(params.begin(), params.size()));
}

bool is_postgres_url(std::string_view url) {
  return url.starts_with("postgres://") || url.starts_with("postgresql://");
}

std::unique_ptr<Database> open(const Settings& settings) {
  if (!settings.url.empty()) {
    if (!is_postgres_url(settings.url)) throw Error("ORVANTA_DATABASE_URL must start with postgresql://");
    return std::make_unique<Database>(
        Backend::postgres, [url = settings.url] { return open_postgres(url); }, settings.pool_size);
  }
  return std::make_unique<Database>(
      Backend::sqlite,
      [path = settings.sqlite_path, timeout = settings.busy_timeout] { return open_sqlite(path, timeout); },
      settings.pool_size);
}

}  // namespace orvanta::db
