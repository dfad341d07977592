// The calls the application frame needs: the user's organizations, the staff profile and the
// conversation list with unread counts, plus storing a message and its live notice. Every call
// is tried by a member, a non-member and a signed-out caller, on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <map>
#include <optional>
#include <string>

#include "app/seed.hpp"
#include "db/migrations.hpp"
#include "http_client.hpp"
#include "module/module.hpp"
#include "server_process.hpp"
#include "test_database.hpp"

namespace orvanta {
namespace {

namespace json = boost::json;
using testing::HeaderList;
using testing::http_request;

constexpr const char* kPassword = "contraseña-de-prueba";

struct Demo {
  testing::TestDatabase database;
  std::optional<testing::ServerProcess> server;

  explicit Demo(db::Backend backend) : database(backend) {
    const auto modules = app::all_modules();
    db::migrate(database.db(), app::all_migrations(modules));
    app::seed_demo(database.db(), modules, kPassword, database.data_dir());
    server.emplace(std::map<std::string, std::string>{{"ORVANTA_DATA_DIR", database.data_dir()},
                                                      {"ORVANTA_DATABASE_URL", database.url()}});
  }

  unsigned short port() const { return server->port(); }

  std::string login(const std::string& email) const {
    const auto answer = http_request(port(), "POST", "/api/auth/login",
                                     json::serialize(json::object{{"email", email}, {"password", kPassword}}),
                                     {{"content-type", "application/json"}});
    EXPECT_EQ(answer.status, 200) << answer.body;
    return std::string(answer.json().at("data").at("accessToken").as_string());
  }

  testing::HttpResult call(const std::string& method, const std::string& target, const std::string& token,
                           const std::optional<std::string>& body = std::nullopt) const {
    HeaderList headers;
    if (!token.empty()) headers.emplace_back("authorization", "Bearer " + token);
    if (body) headers.emplace_back("content-type", "application/json");
    return http_request(port(), method, target, body, headers);
  }
};

std::string email(const char* name) { return std::string(name) + "@demo.orvanta.test"; }

const json::object& find_by(const json::array& list, std::string_view field, std::string_view value) {
  for (const auto& item : list) {
    if (item.at(field).as_string() == value) return item.as_object();
  }
  throw std::runtime_error("no entry with " + std::string(field) + " = " + std::string(value));
}

class FrameCalls : public ::testing::TestWithParam<db::Backend> {};

TEST_P(FrameCalls, AuthorizationAndAnswers) {
  Demo demo(GetParam());
  const std::string ana = demo.login(email("ana"));        // admin of the church, member of the seminary
  const std::string carlos = demo.login(email("carlos"));  // manager of the church, admin of the seminary
  const std::string elena = demo.login(email("elena"));    // viewer of the church only; not in the group
  const std::string staff = demo.login(email("admin"));    // platform superadmin, in no organization

  // The organization list: both of ana's, the church first, every feature key present.
  const auto organizations = demo.call("GET", "/api/organizations", ana);
  ASSERT_EQ(organizations.status, 200) << organizations.body;
  const auto organizations_json = organizations.json();
  const auto& list = organizations_json.at("data").as_array();
  ASSERT_EQ(list.size(), 2u);
  const auto& church = list.at(0).as_object();
  const auto& seminary = find_by(list, "slug", "seminario-del-norte");
  EXPECT_EQ(church.at("slug").as_string(), "comunidad-de-gracia");
  EXPECT_EQ(church.at("role").as_string(), "admin");
  EXPECT_EQ(seminary.at("role").as_string(), "member");
  EXPECT_EQ(church.at("enabledFeatures").as_object().size(), 9u);
  EXPECT_EQ(seminary.at("enabledFeatures").as_object().size(), 9u);
  EXPECT_TRUE(church.at("enabledFeatures").at("chat").as_bool());
  EXPECT_FALSE(seminary.at("enabledFeatures").at("chat").as_bool());
  EXPECT_TRUE(seminary.at("enabledFeatures").at("documents").as_bool());
  EXPECT_TRUE(demo.call("GET", "/api/organizations", staff).json().at("data").as_array().empty());

  const std::string church_id(church.at("id").as_string());
  const std::string seminary_id(seminary.at("id").as_string());
  const std::string church_conversations = "/api/organizations/" + church_id + "/conversations";

  // Ana's conversations with what she has not read yet.
  const auto conversations = demo.call("GET", church_conversations, ana);
  ASSERT_EQ(conversations.status, 200) << conversations.body;
  const auto conversations_json = conversations.json();
  const auto& mine = conversations_json.at("data").as_array();
  ASSERT_EQ(mine.size(), 3u);
  const auto& direct = find_by(mine, "type", "direct");
  const auto& group = find_by(mine, "type", "group");
  EXPECT_EQ(find_by(mine, "type", "general").at("unreadCount").as_int64(), 2);
  EXPECT_EQ(group.at("unreadCount").as_int64(), 1) << "her own message does not count";
  EXPECT_EQ(direct.at("unreadCount").as_int64(), 1);
  EXPECT_EQ(direct.at("participants").as_array().size(), 2u);
  EXPECT_EQ(direct.at("lastMessage").at("senderName").as_string(), "Carlos Méndez");
  const std::string direct_messages =
      church_conversations + "/" + std::string(direct.at("id").as_string()) + "/messages";
  const std::string group_messages = church_conversations + "/" + std::string(group.at("id").as_string()) + "/messages";
  const std::string hello = R"({"content":"  Hola, Ana  "})";
  const std::string seminary_conversations = "/api/organizations/" + seminary_id + "/conversations";
  const std::string direct_through_seminary =
      seminary_conversations + "/" + std::string(direct.at("id").as_string()) + "/messages";

  struct Case {
    const char* name;
    const char* method;
    std::string target;
    const std::string& token;
    std::optional<std::string> body;
    int status;
  };
  const std::string nobody;
  const Case cases[] = {
      {"list organizations signed out", "GET", "/api/organizations", nobody, {}, 401},
      {"staff profile of staff", "GET", "/api/admin/me", staff, {}, 200},
      {"staff profile of a member", "GET", "/api/admin/me", ana, {}, 403},
      {"staff profile signed out", "GET", "/api/admin/me", nobody, {}, 401},
      {"conversations of a viewer", "GET", church_conversations, elena, {}, 200},
      {"conversations of a non-member", "GET", church_conversations, staff, {}, 404},
      {"conversations of another organization", "GET", seminary_conversations, elena, {}, 404},
      {"conversations where chat is off", "GET", seminary_conversations, ana, {}, 403},
      {"conversations of an unknown organization", "GET", "/api/organizations/nada/conversations", ana, {}, 404},
      {"conversations signed out", "GET", church_conversations, nobody, {}, 401},
      {"message by a non-participant member", "POST", group_messages, elena, hello, 404},  // hidden from them
      {"message by a non-member", "POST", direct_messages, staff, hello, 404},
      {"message signed out", "POST", direct_messages, nobody, hello, 401},
      {"message where chat is off", "POST", direct_through_seminary, ana, hello, 403},
      {"blank message", "POST", direct_messages, carlos, R"({"content":"   "})", 400},
      {"reply to a message of another conversation", "POST", direct_messages, carlos,
       R"({"content":"hola","replyToId":"nada"})", 400},
  };
  for (const auto& c : cases) {
    const auto answer = demo.call(c.method, c.target, c.token, c.body);
    EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body;
    if (answer.status >= 400) {
      EXPECT_FALSE(answer.error().empty()) << c.name;
    }
  }

  // With chat on in the seminary, a conversation of the church is still not found through it.
  ASSERT_EQ(demo.call("PATCH", "/api/organizations/" + seminary_id + "/features", carlos, R"({"chat":true})").status,
            200);
  EXPECT_EQ(demo.call("POST", direct_through_seminary, ana, hello).status, 404);

  const auto me = demo.call("GET", "/api/admin/me", staff).json().at("data");
  EXPECT_TRUE(me.at("isStaff").as_bool());
  EXPECT_EQ(me.at("role").as_string(), "superadmin");
  EXPECT_EQ(me.at("areas").as_array().size(), 6u);

  // A stored message reaches the other participant's socket and raises her unread count.
  testing::WebSocketClient socket(demo.port(), "/api/ws?token=" + ana);
  const auto sent = demo.call("POST", direct_messages, carlos, hello);
  ASSERT_EQ(sent.status, 201) << sent.body;
  const auto message = sent.json().at("data");
  EXPECT_EQ(message.at("content").as_string(), "Hola, Ana");
  EXPECT_EQ(message.at("sender").at("firstName").as_string(), "Carlos");
  EXPECT_FALSE(message.at("isDeleted").as_bool());

  std::optional<json::value> notice;
  while (auto text = socket.receive()) {
    auto envelope = json::parse(*text);
    if (envelope.at("event") == "message:new") {
      notice = envelope.at("data");
      break;
    }
  }
  ASSERT_TRUE(notice.has_value()) << "no message:new reached the recipient";
  EXPECT_EQ(notice->at("conversationId"), direct.at("id"));
  EXPECT_EQ(notice->at("message").at("id"), message.at("id"));

  const auto after = demo.call("GET", church_conversations, ana).json().at("data").as_array();
  EXPECT_EQ(find_by(after, "type", "direct").at("unreadCount").as_int64(), 2);
  EXPECT_EQ(find_by(after, "type", "direct").at("lastMessage").at("content").as_string(), "Hola, Ana");
  const auto senders = demo.call("GET", church_conversations, carlos).json().at("data").as_array();
  EXPECT_EQ(find_by(senders, "type", "direct").at("unreadCount").as_int64(), 0) << "the sender has read his own";

  // A reply quotes the message it answers.
  const auto reply = demo.call("POST", direct_messages, ana,
                               json::serialize(json::object{{"content", "¡Hola!"}, {"replyToId", message.at("id")}}));
  ASSERT_EQ(reply.status, 201) << reply.body;
  EXPECT_EQ(reply.json().at("data").at("replyTo").at("content").as_string(), "Hola, Ana");
}

INSTANTIATE_TEST_SUITE_P(Backends, FrameCalls, ::testing::Values(db::Backend::sqlite, db::Backend::postgres),
                         [](const ::testing::TestParamInfo<db::Backend>& backend) {
                           return testing::backend_name(backend.param);
                         });

}  // namespace
}  // namespace orvanta
