/*
 * Runs SQL on a SQLite file through one handle per connection. Statements are compiled once, kept
 * by their text and reset after each run, so the next call binds fresh values; rows are copied out
 * as text or NULL. Scripts and transaction commands bypass that store. Failing result codes become
 * the data layer's exceptions in fail.
 */
#include "db/sqlite.hpp"

#include <sqlite3.h>

#include <unordered_map>

namespace orvanta::db {
namespace {

[[noreturn]] void fail(sqlite3* handle, int code, std::string_view what) {
  const std::string message = std::string(what) + ": " + (handle ? sqlite3_errmsg(handle) : sqlite3_errstr(code));
  // Extended codes carry the basic code in the low byte: a UNIQUE failure is 2067, and 2067 & 0xff
  // is 19, SQLITE_CONSTRAINT.
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
      throw Unavailable(message);
    case SQLITE_CONSTRAINT:
      throw ConstraintViolation(message);
    default:
      throw Error(message);
  }
}

class SqliteConnection final : public Connection {
 public:
  SqliteConnection(const std::string& path, std::chrono::milliseconds busy_timeout) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr); rc != SQLITE_OK) {
      std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      // SQLite usually gives a handle even when opening fails, and the destructor does not run
      // after a throwing constructor, so it is closed here, after its message is copied.
      sqlite3_close(db_);
      db_ = nullptr;
      throw Unavailable("cannot open " + path + ": " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, static_cast<int>(busy_timeout.count()));
    // foreign_keys belongs to the connection, not the file, so each new connection has to switch
    // it on.
    execute_script("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL;");
  }

  ~SqliteConnection() override {
    // sqlite3_close refuses with SQLITE_BUSY while statements remain, so they go first.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }

  Result execute(std::string_view sql, std::span<const Param> params) override {
    sqlite3_stmt* statement = prepare(sql);
    // Reset whatever happens so that the statement does not hold a read lock.
    struct Reset {
      sqlite3_stmt* s;
      ~Reset() {
        sqlite3_reset(s);
        // The bindings are cleared as well, or a parameter the next call leaves out would keep its
        // old value.
        sqlite3_clear_bindings(s);
      }
    } reset{statement};

    for (std::size_t i = 0; i < params.size(); ++i) {
      // Bound by name, since SQLite counts indexes by first appearance: in "b = $2 AND a = $1" the
      // name $2 has index 1 and $1 has index 2.
      const std::string name = "$" + std::to_string(i + 1);
      const int index = sqlite3_bind_parameter_index(statement, name.c_str());
      if (index == 0) continue;  // parameter not used by this statement
      int rc = std::visit(
          [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>)
              return sqlite3_bind_null(statement, index);
            else if constexpr (std::is_same_v<T, std::int64_t>)
              return sqlite3_bind_int64(statement, index, value);
            else
              return sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()),
                                       SQLITE_TRANSIENT);
          },
          params[i]);
      if (rc != SQLITE_OK) fail(db_, rc, "bind");
    }

    Result result;
    const int columns = sqlite3_column_count(statement);
    for (;;) {
      const int rc = sqlite3_step(statement);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) fail(db_, rc, "step");
      Row row;
      row.values.reserve(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
          row.values.emplace_back(std::nullopt);
        } else {
          // Text first, then the byte count: an integer 42 is turned into "42", and the count of 2
          // belongs to that form.
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
          row.values.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
        }
      }
      result.rows.push_back(std::move(row));
    }
    result.affected = sqlite3_changes64(db_);
    return result;
  }

  void execute_script(std::string_view sql) override {
    const std::string text(sql);
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
      std::string message = error ? error : sqlite3_errstr(rc);
      sqlite3_free(error);
      fail(nullptr, rc, "script: " + message);
    }
  }

  // IMMEDIATE takes the write lock at once, so two writers never deadlock upgrading read locks.
  void begin() override { execute_script("BEGIN IMMEDIATE"); }
  void commit() override { execute_script("COMMIT"); }
  void rollback() noexcept override {
    // Some errors make SQLite roll back by itself; autocommit is then on again and a ROLLBACK
    // would fail.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  bool healthy() const override { return db_ != nullptr; }

 private:
  sqlite3_stmt* prepare(std::string_view sql) {
    auto it = statements_.find(std::string(sql));
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* statement = nullptr;
    // Only the first statement in the text is compiled. A failure throws before the map is
    // touched, so SQL that does not compile is never kept.
    const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &statement, nullptr);
    if (rc != SQLITE_OK) fail(db_, rc, "prepare");
    statements_.emplace(std::string(sql), statement);
    return statement;
  }

  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<Connection> open_sqlite(const std::string& path, std::chrono::milliseconds busy_timeout) {
  return std::make_unique<SqliteConnection>(path, busy_timeout);
}

}  // namespace orvanta::db
