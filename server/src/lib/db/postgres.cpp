/*
 * Runs SQL on PostgreSQL through libpq and listens for notifications on a separate connection. A
 * query is prepared under a name on first use, executed with its parameters as text, and copied
 * into a Result before libpq's memory is freed; failures become the exception types of the data
 * layer, chosen by SQLSTATE. The listener owns a thread that connects, issues LISTEN, and waits on
 * the socket and a pipe together, so its destructor can end that wait at once.
 */
#include "db/postgres.hpp"

#include <libpq-fe.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace orvanta::db {
namespace {

using ResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Sorts by SQLSTATE, with the temporary failures tested first: 40001 (serialization failure)
// becomes Unavailable, 23505 (duplicate key) ConstraintViolation and 42601 (syntax error) a plain
// Error. Without a code, as when libpq itself failed, the result is Unavailable.
[[noreturn]] void fail(PGconn* conn, const PGresult* result, std::string_view what) {
  std::string message(what);
  message += ": ";
  message += result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const std::string_view code = state ? state : "";
  if (PQstatus(conn) == CONNECTION_BAD || code.starts_with("08") || code.starts_with("53") || code.starts_with("57P") ||
      code == "40001" || code == "40P01" || code == "55P03" || code.empty())
    throw Unavailable(message);
  if (code.starts_with("23")) throw ConstraintViolation(message);
  throw Error(message);
}

PGconn* connect(const std::string& url) {
  PGconn* conn = PQconnectdb(url.c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    // Copied before PQfinish, which frees the text along with the connection.
    std::string message = PQerrorMessage(conn);
    PQfinish(conn);
    throw Unavailable("cannot connect to PostgreSQL: " + message);
  }
  // Keep notices (e.g. "relation already exists, skipping") out of the server's output.
  PQsetNoticeProcessor(
      conn, [](void*, const char*) {}, nullptr);
  return conn;
}

class PostgresConnection final : public Connection {
 public:
  explicit PostgresConnection(const std::string& url) : conn_(connect(url)) {}
  ~PostgresConnection() override { PQfinish(conn_); }

  Result execute(std::string_view sql, std::span<const Param> params) override {
    const std::string& name = prepare(sql);
    // Holds the decimal text of integers while values points into it; the full size is set first
    // because growing the vector would move the strings. A NULL parameter keeps its nullptr, which
    // libpq sends as NULL.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
        texts[i] = std::to_string(*n);
        values[i] = texts[i].c_str();
      } else if (const auto* s = std::get_if<std::string>(&params[i])) {
        values[i] = s->c_str();
      }
    }
    ResultPtr result(
        PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0),
        &PQclear);
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) fail(conn_, result.get(), "query");

    Result out;
    const int rows = PQntuples(result.get());
    const int columns = PQnfields(result.get());
    out.rows.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
      Row row;
      row.values.reserve(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        // PQgetvalue gives an empty string for NULL too, so only this test tells the two apart.
        if (PQgetisnull(result.get(), r, c))
          row.values.emplace_back(std::nullopt);
        else
          row.values.emplace_back(
              std::string(PQgetvalue(result.get(), r, c), static_cast<std::size_t>(PQgetlength(result.get(), r, c))));
      }
      out.rows.push_back(std::move(row));
    }
    // Empty for a command without a row count, such as CREATE TABLE; stoll would throw on it.
    const char* affected = PQcmdTuples(result.get());
    out.affected = (affected && *affected) ? std::stoll(affected) : 0;
    return out;
  }

  void execute_script(std::string_view sql) override {
    const std::string text(sql);
    ResultPtr result(PQexec(conn_, text.c_str()), &PQclear);
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(conn_, result.get(), "script");
  }

  void begin() override { execute_script("BEGIN"); }
  void commit() override { execute_script("COMMIT"); }
  void rollback() noexcept override {
    if (PQstatus(conn_) != CONNECTION_OK) return;
    PGresult* result = PQexec(conn_, "ROLLBACK");
    PQclear(result);
  }
  bool healthy() const override {
    // A connection still inside a transaction, for example after a failed ROLLBACK, also counts as
    // unusable, so the pool does not hand it on.
    return PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_IDLE;
  }

 private:
  // Statements are prepared once per connection and then run by name.
  const std::string& prepare(std::string_view sql) {
    const std::string key(sql);
    if (auto it = prepared_.find(key); it != prepared_.end()) return it->second;
    // Numbered by the statements already kept: s1, s2 and so on. A failed PQprepare adds no entry,
    // so the next attempt takes the same number again.
    std::string name = "s" + std::to_string(prepared_.size() + 1);
    ResultPtr result(PQprepare(conn_, name.c_str(), key.c_str(), 0, nullptr), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) fail(conn_, result.get(), "prepare");
    return prepared_.emplace(key, std::move(name)).first->second;
  }

  PGconn* conn_;
  std::unordered_map<std::string, std::string> prepared_;
};

}  // namespace

std::unique_ptr<Connection> open_postgres(const std::string& url) { return std::make_unique<PostgresConnection>(url); }

struct NotificationListener::State {
  std::string url;
  std::string channel;
  Callback callback;
  std::atomic<bool> stopping{false};
  std::mutex mutex;
  std::condition_variable ready_changed;
  bool ready = false;
  std::thread thread;
  int wake_pipe[2] = {-1, -1};

  void run() {
    while (!stopping) {
      PGconn* conn = nullptr;
      try {
        conn = connect(url);
        // LISTEN takes no bound parameters, so the channel is quoted as an identifier, which also
        // keeps its upper-case letters.
        char* quoted = PQescapeIdentifier(conn, channel.c_str(), channel.size());
        const std::string listen = std::string("LISTEN ") + quoted;
        PQfreemem(quoted);
        ResultPtr result(PQexec(conn, listen.c_str()), &PQclear);
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) throw Unavailable(PQerrorMessage(conn));
        {
          std::lock_guard lock(mutex);
          ready = true;
        }
        ready_changed.notify_all();
        receive(conn);
      } catch (const Error&) {
        // Lost or refused: try again shortly; events published meanwhile reach only local sockets.
      }
      if (conn) PQfinish(conn);
      if (!stopping) wait_for_wake(1000);
    }
  }

  void receive(PGconn* conn) {
    while (!stopping) {
      pollfd fds[2] = {{PQsocket(conn), POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) continue;
      // The byte is left unread, so the pipe stays readable and a later wait_for_wake returns at
      // once as well.
      if (fds[1].revents) return;
      if (!PQconsumeInput(conn)) return;  // connection lost
      // One read can bring several notifications; those left queued would wait until the socket
      // has data again.
      while (PGnotify* note = PQnotifies(conn)) {
        std::string payload = note->extra ? note->extra : "";
        PQfreemem(note);
        callback(payload);
      }
      if (PQstatus(conn) != CONNECTION_OK) return;
    }
  }

  void wait_for_wake(int ms) {
    pollfd fd{wake_pipe[0], POLLIN, 0};
    ::poll(&fd, 1, ms);
  }
};

NotificationListener::NotificationListener(std::string url, std::string channel, Callback callback)
    : state_(std::make_shared<State>()) {
  state_->url = std::move(url);
  state_->channel = std::move(channel);
  state_->callback = std::move(callback);
  if (::pipe(state_->wake_pipe) != 0) throw Error("pipe failed");
  // Started last, since the thread reads the fields set above without a lock.
  state_->thread = std::thread([state = state_] { state->run(); });
}

NotificationListener::~NotificationListener() {
  // Set before the byte is written so that the woken thread sees it. The pipe is closed only after
  // the join, when no poll uses it. The callback must not destroy the listener: a thread cannot
  // join itself.
  state_->stopping = true;
  const char byte = 1;
  [[maybe_unused]] auto written = ::write(state_->wake_pipe[1], &byte, 1);
  state_->thread.join();
  ::close(state_->wake_pipe[0]);
  ::close(state_->wake_pipe[1]);
}

bool NotificationListener::wait_ready(std::chrono::milliseconds timeout) {
  std::unique_lock lock(state_->mutex);
  return state_->ready_changed.wait_for(lock, timeout, [&] { return state_->ready; });
}

}  // namespace orvanta::db
