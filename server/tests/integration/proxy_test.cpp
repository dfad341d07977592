#include <gtest/gtest.h>

#include "server_fixture.hpp"

namespace {
using namespace orvanta::testing;
namespace json = boost::json;

class BehindProxy : public ServerTest {
 protected:
  HttpResult sign_in(unsigned short server_port, const std::string& email, const std::string& password,
                     const std::string& forwarded_for = "") {
    HeaderList headers;
    if (!forwarded_for.empty()) headers.emplace_back("X-Forwarded-For", forwarded_for);
    return http_request(server_port, "POST", "/api/auth/login",
                        json::serialize(json::object{{"email", email}, {"password", password}}), headers);
  }
};

// Behind a proxy every caller arrives from the proxy's address: the client's own address is
// taken from the proxy's header, so one stranger's failures do not lock the owner out.
TEST_P(BehindProxy, OneStrangersFailuresLockOnlyTheStranger) {
  start({{"ORVANTA_TRUSTED_PROXIES", "127.0.0.1, ::1"}});
  register_user("luis@example.com");
  const std::string stranger = "198.51.100.7";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sign_in(port(), "luis@example.com", "incorrecta", stranger).status, 401);
  EXPECT_EQ(sign_in(port(), "luis@example.com", kPassword, stranger).status, 429);
  // The client may put anything left of what the proxy appends: only the rightmost counts.
  EXPECT_EQ(sign_in(port(), "luis@example.com", kPassword, "203.0.113.5, " + stranger).status, 429);

  EXPECT_EQ(sign_in(port(), "luis@example.com", kPassword, "198.51.100.99, 203.0.113.5").status, 200);
  EXPECT_TRUE(server_->wait_for_output("access 203.0.113.5 POST /api/auth/login 200"));
  EXPECT_TRUE(server_->wait_for_output("access 198.51.100.7 POST /api/auth/login 429"));
}

TEST_P(BehindProxy, ForwardingHeadersOfAnUntrustedPeerAreIgnored) {
  start();
  register_user("luis@example.com");
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(sign_in(port(), "luis@example.com", "incorrecta", "198.51.100." + std::to_string(i)).status, 401);
  EXPECT_EQ(sign_in(port(), "luis@example.com", kPassword, "203.0.113.5").status, 429);
  EXPECT_EQ(server_->output().find("access 203.0.113.5"), std::string::npos);
}

TEST_P(BehindProxy, AnAccountTriedFromManyAddressesIsSlowedNotClosed) {
  start({{"ORVANTA_TRUSTED_PROXIES", "127.0.0.1"}});
  register_user("luis@example.com");
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(sign_in(port(), "luis@example.com", "incorrecta", "198.51.100." + std::to_string(i)).status, 401);
  // One attempt at a time: the owner's gets through, a stranger's right after it waits.
  EXPECT_EQ(sign_in(port(), "luis@example.com", kPassword, "203.0.113.5").status, 200);
  EXPECT_EQ(sign_in(port(), "luis@example.com", kPassword, "198.51.100.99").status, 429);
}

// The audit trail names the caller's address as the limits and the access log see it: the one
// a trusted proxy forwards, and the peer's own when the peer is not a trusted proxy.
TEST_P(BehindProxy, AnAuditedChangeRecordsTheCallersAddress) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> settings;
    std::string slug;
    std::string recorded;
  };
  const std::vector<Case> cases{
      {"through a trusted proxy", {{"ORVANTA_TRUSTED_PROXIES", "127.0.0.1, ::1"}}, "tras-el-proxy", "198.51.100.7"},
      {"from an untrusted peer", {}, "sin-proxy", "127.0.0.1"},
  };
  start();
  const auto token = text(register_user("luis@example.com"), "accessToken");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.settings);
    const auto created = post("/api/organizations", json::object{{"name", "Iglesia " + c.slug}, {"slug", c.slug}},
                              {{"authorization", "Bearer " + token}, {"X-Forwarded-For", "203.0.113.5, 198.51.100.7"}});
    ASSERT_EQ(created.status, 201) << created.body;
    const auto recorded = database_->db().execute(
        "SELECT ip_address FROM audit_entries WHERE action = 'organization.created' AND resource_id = $1",
        {text(created.json().at("data"), "id")});
    ASSERT_EQ(recorded.rows.size(), 1u);
    EXPECT_EQ(recorded.rows[0].optional_text(0).value_or("NULL"), c.recorded);
  }
}

TEST_P(BehindProxy, RefusesToStartWithAMalformedProxyList) {
  EXPECT_THROW(start({{"ORVANTA_TRUSTED_PROXIES", "10.0.0.0/40"}}), std::exception);
}

INSTANTIATE_TEST_SUITE_P(Backends, BehindProxy, all_backends(), BackendName());

// Two servers on one PostgreSQL database enforce one limit between them, not one each.
TEST(LimitsAcrossServers, SignInFailuresCountOnEveryServer) {
  TestDatabase database(orvanta::db::Backend::postgres);
  const std::map<std::string, std::string> env{{"ORVANTA_DATABASE_URL", database.url()},
                                               {"ORVANTA_SIGNING_KEY", kSigningKey}};
  auto with_dir = [&](const std::string& dir) {
    auto e = env;
    e["ORVANTA_DATA_DIR"] = database.data_dir() + "/" + dir;
    return e;
  };
  ServerProcess first(with_dir("first"));
  ServerProcess second(with_dir("second"));
  const auto login = [](unsigned short server_port, const std::string& password) {
    return http_request(server_port, "POST", "/api/auth/login",
                        json::serialize(json::object{{"email", "luis@example.com"}, {"password", password}}))
        .status;
  };
  const auto registered = http_request(
      first.port(), "POST", "/api/auth/register",
      json::serialize(json::object{
          {"firstName", "Luis"}, {"lastName", "Gómez"}, {"email", "luis@example.com"}, {"password", kPassword}}));
  ASSERT_EQ(registered.status, 201) << registered.body;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(login(first.port(), "incorrecta"), 401);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(login(second.port(), "incorrecta"), 401);
  EXPECT_EQ(login(first.port(), kPassword), 429);
  EXPECT_EQ(login(second.port(), kPassword), 429);
}

}  // namespace
