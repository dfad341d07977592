#include <gtest/gtest.h>

#include <thread>

#include "app/module.hpp"
#include "app/runtime.hpp"
#include "core/crypto.hpp"
#include "db/migrations.hpp"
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
  InProcessServer(db::Database& database, const std::string& url, const std::string& data_dir) {
    config_.port = 0;
    config_.data_dir = data_dir;
    config_.database_url = url;
    config_.threads = 2;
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
  static void wait_for_socket(realtime::Hub& hub, const std::string& user_id) {
    for (int i = 0; i < 1000 && hub.connection_count(user_id) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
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

}  // namespace
