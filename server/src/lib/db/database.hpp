#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvanta::db {

// A bound query parameter. SQL text numbers its parameters $1, $2 … in both backends.
using Param = std::variant<std::nullptr_t, std::int64_t, std::string>;

// A value that may be absent, as a parameter: the value, or NULL.
template <typename T>
Param nullable(const std::optional<T>& value) {
  return value ? Param(*value) : Param(nullptr);
}

struct Row {
  std::vector<std::optional<std::string>> values;

  bool is_null(std::size_t i) const { return !values.at(i).has_value(); }
  const std::string& text(std::size_t i) const;
  std::optional<std::string> optional_text(std::size_t i) const { return values.at(i); }
  std::int64_t integer(std::size_t i) const;
  std::optional<std::int64_t> optional_integer(std::size_t i) const;
};

struct Result {
  std::vector<Row> rows;
  std::int64_t affected = 0;  // rows changed by INSERT, UPDATE or DELETE

  bool empty() const { return rows.empty(); }
  // The single row; throws Error when there is none. On a temporary Result the row is
  // moved out, so `const auto& row = s.execute(…).one();` does not dangle.
  const Row& one() const&;
  Row one() &&;
};

enum class Backend { sqlite, postgres };

// Any database failure. Its text is for the log, never for an answer.
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The database cannot serve now (locked, unreachable, connection lost); worth retrying later.
struct Unavailable : Error {
  using Error::Error;
};
// A UNIQUE, FOREIGN KEY or CHECK rule refused the change.
struct ConstraintViolation : Error {
  using Error::Error;
};

// One open connection of a backend. Not shared between threads.
class Connection {
 public:
  virtual ~Connection() = default;
  virtual Result execute(std::string_view sql, std::span<const Param> params) = 0;
  // Several statements without parameters (migrations).
  virtual void execute_script(std::string_view sql) = 0;
  virtual void begin() = 0;
  virtual void commit() = 0;
  virtual void rollback() noexcept = 0;
  // False once the connection is known to be unusable; the pool then reopens it.
  virtual bool healthy() const = 0;
};

// A connection taken from the pool for one unit of work.
class Session {
 public:
  Result execute(std::string_view sql, std::initializer_list<Param> params = {}) {
    return connection_->execute(sql, std::span<const Param>(params.begin(), params.size()));
  }
  Result execute(std::string_view sql, const std::vector<Param>& params) { return connection_->execute(sql, params); }
  void execute_script(std::string_view sql) { connection_->execute_script(sql); }
  Backend backend() const { return backend_; }

 private:
  friend class Database;
  Session(Connection& connection, Backend backend) : connection_(&connection), backend_(backend) {}
  Connection* connection_;
  Backend backend_;
};

// The data-access layer: a pool of connections to SQLite or PostgreSQL. Blocking; call it from
// worker threads, never from the network threads.
class Database {
 public:
  using Opener = std::function<std::unique_ptr<Connection>()>;
  Database(Backend backend, Opener opener, std::size_t pool_size);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  Backend backend() const { return backend_; }

  // Runs fn(Session&) in one transaction: committed when fn returns, rolled back when it throws.
  template <typename F>
  auto transaction(F&& fn) -> decltype(fn(std::declval<Session&>())) {
    WriterTurn turn(*this);
    Lease lease(*this);
    Session session(*lease.connection, backend_);
    lease.connection->begin();
    try {
      if constexpr (std::is_void_v<decltype(fn(session))>) {
        fn(session);
        lease.connection->commit();
      } else {
        auto result = fn(session);
        lease.connection->commit();
        return result;
      }
    } catch (...) {
      lease.connection->rollback();
      throw;
    }
  }

  // Runs fn(Session&) outside any transaction: each statement commits on its own. For reads of
  // one statement, which need no snapshot (and on SQLite should not take the write lock).
  template <typename F>
  auto read(F&& fn) -> decltype(fn(std::declval<Session&>())) {
    Lease lease(*this);
    Session session(*lease.connection, backend_);
    return fn(session);
  }

  // One statement on its own (autocommit).
  Result execute(std::string_view sql, std::initializer_list<Param> params = {});

 private:
  struct Lease {
    explicit Lease(Database& db);
    ~Lease();
    Database& db;
    std::unique_ptr<Connection> connection;
  };
  // SQLite lets one transaction write at a time. Its busy handler makes the others poll with
  // growing sleeps (up to 100 ms each), which under load left calls waiting most of a second;
  // so this process's transactions queue here instead and SQLite's lock is free when each begins.
  struct WriterTurn {
    explicit WriterTurn(Database& db);
    ~WriterTurn();
    WriterTurn(const WriterTurn&) = delete;
    WriterTurn& operator=(const WriterTurn&) = delete;
    std::timed_mutex* held = nullptr;
  };
  std::unique_ptr<Connection> acquire();
  void release(std::unique_ptr<Connection> connection);

  Backend backend_;
  Opener opener_;
  std::size_t capacity_;
  std::size_t open_ = 0;  // connections handed out or idle
  std::vector<std::unique_ptr<Connection>> idle_;
  std::mutex mutex_;
  std::condition_variable available_;
  std::timed_mutex writer_;
};

struct Settings {
  std::string url;                               // empty: SQLite file below
  std::string sqlite_path;                       // the database file in the data folder
  std::size_t pool_size = 8;                     // connections kept open
  std::chrono::milliseconds busy_timeout{5000};  // how long SQLite waits for a lock
};

// Opens the backend named by the settings: PostgreSQL for a postgres:// or postgresql:// URL,
// else SQLite. Throws Unavailable when the database cannot be reached.
std::unique_ptr<Database> open(const Settings& settings);

bool is_postgres_url(std::string_view url);

}  // namespace orvanta::db
