// Text the databases would store differently never gets in: a NUL character (\u0000) is cut
// short by PostgreSQL's client library and kept whole by SQLite, so the same request would
// mean two things. Every JSON body holding one, in a key or a text, and every address holding
// an escaped one (%00), is refused at the door.
#include <gtest/gtest.h>

#include "server_fixture.hpp"

namespace {
using namespace orvanta::testing;
namespace json = boost::json;

class RequestText : public ServerTest {};

TEST_P(RequestText, NulInAnyJsonTextIsRefused) {
  start();
  const auto ana = register_user("ana@example.com");
  const HeaderList signed_in{{"Authorization", "Bearer " + text(ana, "accessToken")}};
  const auto organization =
      post("/api/organizations", json::object{{"name", "Iglesia"}, {"slug", "iglesia"}}, signed_in);
  ASSERT_EQ(organization.status, 201) << organization.body;
  const std::string features = "/api/organizations/" + text(organization.json().at("data"), "id") + "/features";
  const std::string password(kPassword);

  struct Case {
    const char* name;
    std::string method, target, body;
  };
  const Case cases[] = {
      // On PostgreSQL this signed in as ana, each time under a new lockout key.
      {"sign-in: e-mail", "POST", "/api/auth/login",
       R"({"email":"ana@example.com\u0000N","password":")" + password + R"("})"},
      {"sign-up: e-mail", "POST", "/api/auth/register",
       R"({"firstName":"Eva","lastName":"Ruiz","email":"eva@example.com\u0000x","password":")" + password + R"("})"},
      {"sign-up: name", "POST", "/api/auth/register",
       R"({"firstName":"Eva\u0000","lastName":"Ruiz","email":"eva@example.com","password":")" + password + R"("})"},
      {"sign-up: key", "POST", "/api/auth/register",
       R"({"firstName\u0000":"Eva","lastName":"Ruiz","email":"eva@example.com","password":")" + password + R"("})"},
      {"organization: name", "POST", "/api/organizations", R"({"name":"Iglesia\u0000 Central","slug":"central"})"},
      {"organization: feature key", "PATCH", features, R"({"chat\u0000":false})"},
  };
  const std::string organization_path = "/api/organizations/" + text(organization.json().at("data"), "id");
  const Case addresses[] = {
      {"a path parameter", "GET", organization_path + "%00", ""},
      {"a query", "GET", organization_path + "/members?search=a%00b", ""},
      {"an unknown call", "GET", "/api/nada%00", ""},
      {"a client page", "GET", "/reset-password/x%00", ""},
  };
  for (const auto& c : addresses) {
    SCOPED_TRACE(c.name);
    const auto answer = call(c.method, c.target, std::nullopt, signed_in);
    EXPECT_EQ(answer.status, 400) << answer.body;
    EXPECT_EQ(answer.error(), "La solicitud contiene caracteres no permitidos");
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto answer = call(c.method, c.target, c.body, signed_in);
    EXPECT_EQ(answer.status, 400) << answer.body;
    EXPECT_EQ(answer.error(), "La solicitud contiene caracteres no permitidos");
  }

  // Nothing was stored: the address is free, one organization exists, its features unchanged.
  const auto eva =
      post("/api/auth/register",
           {{"firstName", "Eva"}, {"lastName", "Ruiz"}, {"email", "eva@example.com"}, {"password", kPassword}});
  EXPECT_EQ(eva.status, 201) << eva.body;
  const auto list = call("GET", "/api/organizations", std::nullopt, signed_in).json().at("data").as_array();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.at(0).at("enabledFeatures").at("chat"), true);
  // A control character other than NUL is ordinary text.
  EXPECT_EQ(call("POST", "/api/auth/login", R"({"email":"ana@example.com\u0001","password":"x"})").status, 401);
}

INSTANTIATE_TEST_SUITE_P(Backends, RequestText, all_backends(), BackendName());

}  // namespace
