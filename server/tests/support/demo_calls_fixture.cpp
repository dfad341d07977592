/*
 * Runs organization calls against a demo server, as demo users who are signed in when first
 * needed. start() has to come first: it creates the server and looks up the two organization ids
 * that target() and ladder() rely on. as() turns a user name into a token and a short path into a
 * full target, and data() unwraps the answer. The refusal and authorization checks pass the shared
 * table code closures over this fixture, so the derived class's snapshot() decides what counts as
 * a change.
 */
#include "demo_calls_fixture.hpp"

#include <stdexcept>

namespace orvanta::testing {

namespace json = boost::json;

void DemoCallsFixture::start(const std::map<std::string, std::string>& env,
                             const std::function<void(db::Database&)>& prepare) {
  demo_ = std::make_unique<DemoServer>(GetParam(), env, prepare);
  tokens_.clear();  // a server started afresh has its own database
  ladder_.reset();
  // This lookup signs ana in through token(), so the cache must be empty by now or an earlier
  // server's token would be sent.
  church_ = organization_id("comunidad-de-gracia");
  seminary_ = organization_id("seminario-del-norte");
}

const std::string& DemoCallsFixture::token(const std::string& name) {
  // An empty entry means not signed in, so a failed login is tried again next time. References
  // stay valid while other names are added, as std::map does not move its nodes.
  auto& token = tokens_[name];
  if (token.empty()) token = demo_->login(demo_email(name.c_str()));
  return token;
}

std::string DemoCallsFixture::organization_id(const std::string& slug) {
  const auto organization_list = demo_->call("GET", "/api/organizations", token("ana")).json().at("data");
  for (const auto& organization : organization_list.as_array())
    if (text(organization, "slug") == slug) return text(organization, "id");
  throw std::runtime_error("no demo organization " + slug);
}

std::string DemoCallsFixture::target(const std::string& path, const std::string& organization) const {
  return "/api/organizations/" + (organization.empty() ? church_ : organization) + path;
}

HttpResult DemoCallsFixture::as(const std::string& who, const std::string& method, const std::string& path,
                                const std::optional<json::value>& body, const std::string& organization) {
  return demo_->call(method, target(path, organization), who.empty() ? "" : token(who),
                     body ? std::optional<std::string>(json::serialize(*body)) : std::nullopt);
}

json::value DemoCallsFixture::data(const HttpResult& answer, int status) {
  EXPECT_EQ(answer.status, status) << answer.body;
  // EXPECT_EQ lets the test go on, so an unexpected answer yields null instead of being searched
  // for data.
  if (answer.status != status) return nullptr;
  return answer.json().at("data");
}

std::int64_t DemoCallsFixture::count(const std::string& sql, std::initializer_list<db::Param> params) {
  return db().execute(sql, params).one().integer(0);
}

std::string DemoCallsFixture::dump(std::initializer_list<const char*> queries) {
  std::string text;
  for (const char* sql : queries) {
    for (const auto& row : db().execute(sql).rows) {
      // A row holding 7 and a null becomes "7|NULL|".
      for (const auto& value : row.values) text += value.value_or("NULL") + "|";
      text += "\n";
    }
    text += "--\n";
  }
  return text;
}

void DemoCallsFixture::expect_refused(const std::vector<Refused>& cases) {
  // Qualified, since the plain name would find this member function.
  orvanta::testing::expect_refused([this] { return snapshot(); }, cases);
}

const Ladder& DemoCallsFixture::ladder() {
  if (!ladder_)
    ladder_ = std::make_unique<Ladder>(db(), church_, [this](const Person& user, const std::string& password) {
      // Ladder users have their own password, which login() could not pass on.
      const auto session = demo_->sign_in(user.email, password);
      return session.contains("accessToken") ? text(session, "accessToken") : "";
    });
  return *ladder_;
}

void DemoCallsFixture::run_authorization_table(const std::vector<Row>& rows) {
  testing::run_authorization_table(
      {ladder(),
       [this](const Person& who, const std::string& method, const std::string& target,
              const std::optional<std::string>& body) { return demo_->call(method, target, who.token, body); },
       [this] { return snapshot(); }},
      rows);
}

}  // namespace orvanta::testing
