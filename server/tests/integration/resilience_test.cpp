#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include "server_fixture.hpp"

namespace {
using namespace orvanta;
using namespace orvanta::testing;
namespace json = boost::json;

class Resilience : public ServerTest {};

std::string signup_body(const std::string& email) {
  return json::serialize(
      json::object{{"firstName", "A"}, {"lastName", "B"}, {"email", email}, {"password", kPassword}});
}

// Killed in the middle of writes: every sign-up that was answered survives, and the
// database holds no half-written account (each user has its session and its mail).
TEST_P(Resilience, CommittedDataSurvivesAKill) {
  start();
  const unsigned short p = port();
  std::vector<std::string> answered;
  std::mutex answered_mutex;
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) {
      const std::string email = "u" + std::to_string(i) + "@example.com";
      try {
        if (http_request(p, "POST", "/api/auth/register", signup_body(email)).status != 201) continue;
        std::lock_guard lock(answered_mutex);
        answered.push_back(email);
      } catch (const std::exception&) {
        break;  // the server is gone
      }
    }
  });
  auto count = [&] {
    std::lock_guard lock(answered_mutex);
    return answered.size();
  };
  while (count() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  server_->kill();
  stop = true;
  writer.join();

  auto& db = database_->db();
  const auto users = db.execute("SELECT COUNT(*) FROM users").one().integer(0);
  EXPECT_GE(users, static_cast<std::int64_t>(answered.size()));
  EXPECT_EQ(
      db.execute("SELECT COUNT(*) FROM users u WHERE NOT EXISTS (SELECT 1 FROM auth_sessions s"
                 " WHERE s.user_id = u.id) OR NOT EXISTS (SELECT 1 FROM mail_outbox m WHERE m.recipient = u.email)")
          .one()
          .integer(0),
      0);
  if (GetParam() == db::Backend::sqlite) {
    EXPECT_EQ(db.execute("PRAGMA integrity_check").one().text(0), "ok");
  }

  start();
  for (const auto& email : answered)
    EXPECT_EQ(post("/api/auth/login", {{"email", email}, {"password", kPassword}}).status, 200) << email;
}

// SIGTERM lets a request in progress finish before the server exits.
TEST_P(Resilience, GracefulShutdownFinishesRequestsInFlight) {
  start();
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port());
  ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  timeval guard{60, 0};  // only so that a broken server cannot hang the test run
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
  const std::string body = signup_body("late@example.com");
  const std::string head =
      "POST /api/auth/register HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
      "Content-Length: " +
      std::to_string(body.size()) + "\r\n\r\n";
  // The request has begun (headers and part of the body) when the stop signal comes.
  const std::string first = head + body.substr(0, 10);
  ASSERT_EQ(::send(fd, first.data(), first.size(), 0), static_cast<ssize_t>(first.size()));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  auto stopped = std::async(std::launch::async, [this] { return server_->terminate(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::string rest = body.substr(10);
  ASSERT_EQ(::send(fd, rest.data(), rest.size(), 0), static_cast<ssize_t>(rest.size()));
  std::string answer;
  char buffer[4096];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 201") << answer;
  EXPECT_NE(answer.find("Connection: close"), std::string::npos);
  const int status = stopped.get();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << server_->output();
  EXPECT_NE(server_->output().find("Orvanta API server stopped"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Backends, Resilience, all_backends(), BackendName());

// A locked SQLite file answers 503 with the sentence and recovers when the lock goes.
TEST(DatabaseTrouble, LockedSqliteAnswers503AndRecovers) {
  TestDatabase database(db::Backend::sqlite);
  ServerProcess server(
      {{"ORVANTA_DATA_DIR", database.data_dir()}, {"ORVANTA_DATABASE_URL", ""}, {"ORVANTA_DB_BUSY_TIMEOUT_MS", "100"}});
  const std::string body = signup_body("ana@example.com");
  std::promise<void> locked, release;
  std::thread holder([&] {
    database.db().transaction([&](db::Session& s) {
      s.execute(
          "INSERT INTO mail_outbox (id, recipient, subject, body, link, created_at) VALUES ('x','x','x','x','x',0)");
      locked.set_value();
      release.get_future().wait();
    });
  });
  locked.get_future().wait();
  auto refused = http_request(server.port(), "POST", "/api/auth/register", body);
  release.set_value();
  holder.join();
  EXPECT_EQ(refused.status, 503);
  EXPECT_EQ(refused.error(), "El servicio no está disponible, inténtalo de nuevo en un momento");
  EXPECT_EQ(http_request(server.port(), "POST", "/api/auth/register", body).status, 201);
}

// PostgreSQL going away (connections cut and refused) answers 503; when it is back, the
// server reconnects by itself.
TEST(DatabaseTrouble, PostgresGoneAnswers503AndRecovers) {
  TestDatabase database(db::Backend::postgres);
  ServerProcess server({{"ORVANTA_DATA_DIR", database.data_dir()}, {"ORVANTA_DATABASE_URL", database.url()}});
  const std::string name = database.url().substr(database.url().rfind('/') + 1);
  auto admin = db::open({postgres_server_url(), "", 1, {}});
  ASSERT_EQ(http_request(server.port(), "POST", "/api/auth/register", signup_body("a@example.com")).status, 201);

  admin->execute("ALTER DATABASE " + name + " ALLOW_CONNECTIONS false");
  admin->execute(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = $1 AND pid <> pg_backend_pid()", {name});
  auto refused = http_request(server.port(), "POST", "/api/auth/login",
                              json::serialize(json::object{{"email", "a@example.com"}, {"password", kPassword}}));
  EXPECT_EQ(refused.status, 503);
  EXPECT_EQ(refused.error(), "El servicio no está disponible, inténtalo de nuevo en un momento");

  admin->execute("ALTER DATABASE " + name + " ALLOW_CONNECTIONS true");
  auto recovered = http_request(server.port(), "POST", "/api/auth/login",
                                json::serialize(json::object{{"email", "a@example.com"}, {"password", kPassword}}));
  EXPECT_EQ(recovered.status, 200) << recovered.body;
}

}  // namespace
