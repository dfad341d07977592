#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "app/runtime.hpp"
#include "auth/store.hpp"
#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "db/migrations.hpp"
#include "module/module.hpp"
#include "realtime/hub.hpp"
#include "server_fixture.hpp"

namespace {
using namespace orvanta;
using namespace orvanta::testing;
namespace json = boost::json;

// The server assembled inside the test process, so the test can publish through its hub
// as a feature would.
class InProcessServer {
 public:
  InProcessServer(db::Database& database, const std::string& url, const std::string& data_dir,
                  const std::function<void(Config&)>& adjust = {}) {
    config_.port = 0;
    config_.data_dir = data_dir;
    config_.database_url = url;
    config_.threads = 2;
    if (adjust) adjust(config_);
    runtime_ = std::make_unique<app::Runtime>(config_, database, modules_);
    thread_ = std::thread([this] { runtime_->run(); });
  }
  ~InProcessServer() {
    runtime_->shutdown();
    thread_.join();
  }
  app::Runtime& runtime() { return *runtime_; }

 private:
  Config config_;
  std::vector<app::Module> modules_ = app::all_modules();
  std::unique_ptr<app::Runtime> runtime_;
  std::thread thread_;
};

class Realtime : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    crypto::initialise();
    db::migrate(database_->db(), app::all_migrations(app::all_modules()));
  }
  // Waits until the hub of `runtime` lists a socket of the user (the upgrade is asynchronous).
  static void wait_for_socket(realtime::Hub& hub, const std::string& user_id, std::size_t count = 1) {
    for (int i = 0; i < 1000 && hub.connection_count(user_id) < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Signs up on the server at `p` (or signs in again, for a second session); returns the answer's data.
  static json::object session(unsigned short p, const std::string& email, bool new_account = true) {
    const auto answer =
        new_account
            ? http_request(p, "POST", "/api/auth/register",
                           json::serialize(json::object{
                               {"firstName", "A"}, {"lastName", "B"}, {"email", email}, {"password", kPassword}}))
            : http_request(p, "POST", "/api/auth/login",
                           json::serialize(json::object{{"email", email}, {"password", kPassword}}));
    EXPECT_EQ(answer.status, new_account ? 201 : 200) << answer.body;
    return answer.json().at("data").as_object();
  }
  static std::string socket_target(const json::object& session) {
    return "/api/ws?token=" + std::string(session.at("accessToken").as_string());
  }
  static std::string user_of(const json::object& session) {
    return std::string(session.at("user").at("id").as_string());
  }
  static HeaderList bearer(const json::object& session) {
    return {{"Authorization", "Bearer " + std::string(session.at("accessToken").as_string())}};
  }
  // The socket got no event and was closed because its session is over.
  static void expect_closed_for_ended_session(WebSocketClient& socket) {
    const auto received = socket.receive();
    EXPECT_FALSE(received) << *received;
    EXPECT_EQ(socket.close_code(), 4001);
  }
};

TEST_P(Realtime, PublishedEventsReachTheUsersSocketsOnly) {
  InProcessServer server(database_->db(), database_->url(), database_->data_dir());
  const unsigned short p = server.runtime().port();
  auto signup = [&](const std::string& email) {
    auto answer = http_request(p, "POST", "/api/auth/register",
                               json::serialize(json::object{
                                   {"firstName", "A"}, {"lastName", "B"}, {"email", email}, {"password", kPassword}}));
    EXPECT_EQ(answer.status, 201) << answer.body;
    return answer.json().at("data").as_object();
  };
  const auto ana = signup("ana@example.com");
  const auto luis = signup("luis@example.com");
  const std::string ana_id(ana.at("user").at("id").as_string());

  WebSocketClient ana_socket(p, "/api/ws?token=" + std::string(ana.at("accessToken").as_string()));
  WebSocketClient luis_socket(p, "/api/ws?token=" + std::string(luis.at("accessToken").as_string()));
  wait_for_socket(server.runtime().hub(), ana_id);
  wait_for_socket(server.runtime().hub(), std::string(luis.at("user").at("id").as_string()));

  server.runtime().hub().publish({ana_id}, "message:new", json::object{{"conversationId", "c1"}});
  const auto received = ana_socket.receive();
  ASSERT_TRUE(received);
  EXPECT_EQ(json::parse(*received), json::parse(R"({"event":"message:new","data":{"conversationId":"c1"}})"));

  // Luis got nothing; his socket still answers the keep-alive ping of the channel.
  luis_socket.send(R"({"event":"ping","data":null})");
  const auto pong = luis_socket.receive();
  ASSERT_TRUE(pong);
  EXPECT_EQ(json::parse(*pong).at("event"), "pong");
}

// Whatever ends a session closes the sockets opened with it, and no event reaches them after.
TEST_P(Realtime, EndingASessionClosesItsSockets) {
  InProcessServer server(database_->db(), database_->url(), database_->data_dir());
  const unsigned short p = server.runtime().port();
  struct Case {
    const char* name;
    std::function<void(const json::object& ending, const json::object& other)> end;
    bool other_stays;
  };
  const Case cases[] = {
      {"sign-out",
       [&](const json::object& ending, const json::object&) {
         EXPECT_EQ(http_request(p, "POST", "/api/auth/logout", std::nullopt, bearer(ending)).status, 204);
       },
       true},
      {"password changed in the other session",
       [&](const json::object&, const json::object& other) {
         const auto changed = http_request(
             p, "PATCH", "/api/users/me/password",
             json::serialize(json::object{{"currentPassword", kPassword}, {"newPassword", "otra-contraseña"}}),
             bearer(other));
         EXPECT_EQ(changed.status, 200) << changed.body;
       },
       true},
      {"password reset",
       [&](const json::object& ending, const json::object&) {
         const auto now = system_now_ms();
         database_->db().transaction([&](db::Session& s) {
           auth::insert_one_time_token(s, "enlace-de-prueba", "reset-password", user_of(ending), now, now + 60'000);
         });
         const auto reset = http_request(
             p, "POST", "/api/auth/reset-password",
             json::serialize(json::object{{"token", "enlace-de-prueba"}, {"password", "otra-contraseña"}}));
         EXPECT_EQ(reset.status, 200) << reset.body;
       },
       false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string email = "persona" + std::to_string(++n) + "@example.com";
    const auto ending = session(p, email);
    const auto other = session(p, email, false);
    WebSocketClient ending_socket(p, socket_target(ending));
    WebSocketClient other_socket(p, socket_target(other));
    wait_for_socket(server.runtime().hub(), user_of(ending), 2);

    c.end(ending, other);
    server.runtime().hub().publish({user_of(ending)}, "message:new", json::object{{"conversationId", "c1"}});
    expect_closed_for_ended_session(ending_socket);
    if (c.other_stays) {
      const auto received = other_socket.receive();
      ASSERT_TRUE(received);
      EXPECT_EQ(json::parse(*received).at("event"), "message:new");
    } else {
      expect_closed_for_ended_session(other_socket);
    }
  }
}

// An end the hub never heard of (a token that expired, a session revoked elsewhere) is found by
// the socket's own periodic check.
TEST_P(Realtime, OpenSocketsRecheckTheirToken) {
  InProcessServer server(database_->db(), database_->url(), database_->data_dir(),
                         [](Config& config) { config.session_check_ms = 100; });
  const unsigned short p = server.runtime().port();
  struct Case {
    const char* name;
    const char* sql;
  };
  const Case cases[] = {
      {"session revoked behind the server's back", "UPDATE auth_sessions SET revoked_at = 1 WHERE user_id = $1"},
      {"access token expired",
       "UPDATE access_tokens SET expires_at = 1 WHERE session_id IN (SELECT id FROM auth_sessions WHERE user_id = $1)"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto data = session(p, "revisada" + std::to_string(++n) + "@example.com");
    WebSocketClient socket(p, socket_target(data));
    wait_for_socket(server.runtime().hub(), user_of(data));
    // Checks that find the token valid leave the socket open.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    socket.send(R"({"event":"ping"})");
    ASSERT_TRUE(socket.receive());

    database_->db().execute(c.sql, {user_of(data)});
    expect_closed_for_ended_session(socket);
  }
}

TEST_P(Realtime, BadTokensAndForeignOriginsAreRefused) {
  start();
  const auto session = register_user("ana@example.com");
  const std::string token(session.at("accessToken").as_string());
  EXPECT_EQ(websocket_upgrade_status(port(), "/api/ws?token=" + token), 101);
  EXPECT_EQ(websocket_upgrade_status(port(), "/api/ws?token=" + token, {{"Origin", "orvanta://localhost"}}), 101);
  EXPECT_EQ(websocket_upgrade_status(port(), "/api/ws?token=not-a-token"), 401);
  EXPECT_EQ(websocket_upgrade_status(port(), "/api/ws"), 401);
  EXPECT_EQ(websocket_upgrade_status(port(), "/api/ws?token=" + std::string(session.at("refreshToken").as_string())),
            401);
  EXPECT_EQ(websocket_upgrade_status(port(), "/api/ws?token=" + token, {{"Origin", "https://evil.example"}}), 403);
  // The token never reaches the log (the address carries it).
  EXPECT_EQ(server_->output().find(token), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Backends, Realtime, all_backends(), BackendName());

// Two servers on one PostgreSQL database: an event published on one reaches a socket on the other.
TEST(RealtimeAcrossServers, EventsFanOutThroughPostgres) {
  TestDatabase database(db::Backend::postgres);
  crypto::initialise();
  db::migrate(database.db(), app::all_migrations(app::all_modules()));
  InProcessServer first(database.db(), database.url(), database.data_dir());
  ServerProcess second({{"ORVANTA_DATA_DIR", database.data_dir() + "/second"},
                        {"ORVANTA_DATABASE_URL", database.url()},
                        {"ORVANTA_SIGNING_KEY", kSigningKey}});

  auto answer =
      http_request(second.port(), "POST", "/api/auth/register",
                   json::serialize(json::object{
                       {"firstName", "A"}, {"lastName", "B"}, {"email", "ana@example.com"}, {"password", kPassword}}));
  ASSERT_EQ(answer.status, 201) << answer.body;
  const auto data = answer.json().at("data");
  WebSocketClient socket(second.port(), "/api/ws?token=" + std::string(data.at("accessToken").as_string()));
  ASSERT_TRUE(second.wait_for_output("GET /api/ws 101"));
  socket.send(R"({"event":"ping"})");  // the socket is registered once it answers
  ASSERT_TRUE(socket.receive());

  const std::string big(10'000, 'x');  // beyond a notification's size limit
  first.runtime().hub().publish({std::string(data.at("user").at("id").as_string())}, "message:new",
                                json::object{{"conversationId", "c9"}, {"text", big}});
  const auto received = socket.receive();
  ASSERT_TRUE(received);
  const auto event = json::parse(*received);
  EXPECT_EQ(event.at("event"), "message:new");
  EXPECT_EQ(event.at("data").at("conversationId"), "c9");
  EXPECT_EQ(event.at("data").at("text").as_string().size(), big.size());
}

// Two servers on one PostgreSQL database: signing out on one closes the socket held by the other.
TEST(RealtimeAcrossServers, EndedSessionsCloseSocketsOnEveryServer) {
  TestDatabase database(db::Backend::postgres);
  crypto::initialise();
  db::migrate(database.db(), app::all_migrations(app::all_modules()));
  InProcessServer first(database.db(), database.url(), database.data_dir());
  ServerProcess second({{"ORVANTA_DATA_DIR", database.data_dir() + "/second"},
                        {"ORVANTA_DATABASE_URL", database.url()},
                        {"ORVANTA_SIGNING_KEY", kSigningKey}});

  auto answer =
      http_request(second.port(), "POST", "/api/auth/register",
                   json::serialize(json::object{
                       {"firstName", "A"}, {"lastName", "B"}, {"email", "ana@example.com"}, {"password", kPassword}}));
  ASSERT_EQ(answer.status, 201) << answer.body;
  const auto data = answer.json().at("data");
  const std::string access(data.at("accessToken").as_string());
  WebSocketClient socket(second.port(), "/api/ws?token=" + access);
  ASSERT_TRUE(second.wait_for_output("GET /api/ws 101"));
  socket.send(R"({"event":"ping"})");  // the socket is registered once it answers
  ASSERT_TRUE(socket.receive());
  const auto me = [&] {
    return http_request(second.port(), "GET", "/api/users/me", std::nullopt, {{"Authorization", "Bearer " + access}})
        .status;
  };
  ASSERT_EQ(me(), 200);  // the second server now trusts the token without asking the database

  EXPECT_EQ(http_request(first.runtime().port(), "POST", "/api/auth/logout", std::nullopt,
                         {{"Authorization", "Bearer " + access}})
                .status,
            204);
  first.runtime().hub().publish({std::string(data.at("user").at("id").as_string())}, "message:new",
                                json::object{{"conversationId", "c9"}});
  const auto received = socket.receive();
  EXPECT_FALSE(received) << *received;
  EXPECT_EQ(socket.close_code(), 4001);
  EXPECT_EQ(me(), 401);  // and no longer trusts it, told by the same news
}

}  // namespace
