// Every call the real server installs under /api/organizations/{orgId} declares its scope (the
// least role and the feature it needs), and the check before its handler holds for each, on
// SQLite: a non-member and an unknown organization get 404, a role below the least and the
// feature switched off get 403, and a member with the least role gets past the check.
#include <gtest/gtest.h>

#include <array>
#include <boost/json.hpp>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/config.hpp"
#include "app/module.hpp"
#include "app/services.hpp"
#include "auth/tokens.hpp"
#include "auth/users.hpp"
#include "core/clock.hpp"
#include "db/migrations.hpp"
#include "http/app.hpp"
#include "mail/mailer.hpp"
#include "organizations/rules.hpp"
#include "organizations/scope.hpp"
#include "organizations/store.hpp"
#include "realtime/hub.hpp"
#include "test_database.hpp"
#include "test_settings.hpp"

namespace orvanta {
namespace {

namespace json = boost::json;
using organizations::Role;

constexpr std::array<Role, 5> kLadder{Role::viewer, Role::member, Role::contributor, Role::manager, Role::admin};
constexpr const char* kOrganizationCalls = "/api/organizations/{orgId}";

// The real server's modules and request pipeline in this process, on a fresh SQLite database
// with two organizations: one with every feature on and a member of each role, one with every
// feature off and its admin. The Bible import finds no texts and ends at once.
class OrganizationScopes : public ::testing::Test {
 protected:
  OrganizationScopes() {
    auto router = app::install_modules(modules_, services_);  // installs the authenticator too
    app_ = std::make_unique<http::App>(http::AppSettings{}, std::move(router), services_.authenticator);
    const auto now = system_now_ms();
    auto all_off = organizations::FeatureSet::all_on();
    all_off.enabled.fill(false);
    open_ =
        organizations::ensure_organization(db(), {"Abierta", "abierta", {}, organizations::FeatureSet::all_on()}, now);
    closed_ = organizations::ensure_organization(db(), {"Cerrada", "cerrada", {}, all_off}, now);
    outsider_ = token_of("fuera");
    for (const Role role : kLadder) members_[role] = token_of(std::string(organizations::role_name(role)), open_, role);
    closed_admin_ = token_of("admin-cerrada", closed_, Role::admin);
  }

  db::Database& db() { return database_.db(); }

  // A new user, optionally a member of an organization, and their access token.
  std::string token_of(const std::string& name, const std::string& organization = "", Role role = Role::viewer) {
    const auto now = system_now_ms();
    const auto user = auth::ensure_user(db(), {"Prueba", name, name + "@example.com", "contraseña-segura"}, true, now);
    if (!organization.empty()) organizations::ensure_member(db(), organization, user.id, role, now);
    return db().transaction([&](db::Session& s) { return tokens_.start_session(s, user.id).access_token; });
  }

  struct Answer {
    int status;
    std::string error;
  };
  // The call of a route pattern for one organization: {orgId} filled in, other parameters
  // with a placeholder, and an empty object as the body of a change.
  Answer call(const http::Route& route, const std::string& organization, const std::string& token) const {
    http::Request request;
    request.method = route.method;
    request.target = std::regex_replace(route.pattern, std::regex(R"(\{orgId\})"), organization);
    request.target = std::regex_replace(request.target, std::regex(R"(\{[^}]+\})"), "1");
    request.path = request.target;
    request.peer = "127.0.0.1";
    request.headers = {{"authorization", "Bearer " + token}};
    if (route.method != "GET" && route.method != "DELETE") {
      request.body = "{}";
      request.headers.emplace_back("content-type", "application/json");
    }
    const auto response = app_->handle(request);
    std::string error;
    if (!response.body.empty() && response.status >= 400) error = json::parse(response.body).at("error").as_string();
    return {response.status, error};
  }

  testing::TestDatabase database_{db::Backend::sqlite};
  std::vector<app::Module> modules_ = app::all_modules();
  // Before the mailer starts, which reads its table at once.
  int migrated_ = db::migrate(database_.db(), app::all_migrations(modules_));
  Config config_ = load_config(testing::settings_of({{"ORVANTA_DATA_DIR", database_.data_dir()},
                                                     {"ORVANTA_SWORD_DIR", database_.data_dir() + "/no-texts"},
                                                     {"ORVANTA_CROSSREF_FILE", database_.data_dir() + "/none"}}));
  realtime::Hub hub_;
  mail::Mailer mailer_{database_.db(), {}};
  app::Services services_{
      config_, database_.db(), mailer_, hub_, "http://127.0.0.1", {}, http::in_memory_limiters(), {}, {}};
  std::unique_ptr<http::App> app_;
  auth::TokenService tokens_{database_.db(), {}};
  std::string open_;
  std::string closed_;
  std::string outsider_;
  std::map<Role, std::string> members_;
  std::string closed_admin_;
};

TEST_F(OrganizationScopes, EveryOrganizationCallDeclaresItsScope) {
  int declared = 0;
  for (const auto& route : app_->routes()) {
    if (!route.pattern.starts_with(kOrganizationCalls)) continue;
    EXPECT_TRUE(organizations::scope_of(route.options).has_value())
        << route.method << " " << route.pattern << " declares no scope";
    ++declared;
  }
  EXPECT_GT(declared, 0) << "no organization calls found";
}

TEST_F(OrganizationScopes, EachScopeIsCheckedBeforeTheHandler) {
  struct Case {
    std::string call;
    std::string who;
    const http::Route* route;
    std::string organization;
    std::string token;
    int status;            // 0: gets past the check
    const char* sentence;  // of the refusal
  };
  std::vector<Case> cases;
  for (const auto& route : app_->routes()) {
    const auto scope = organizations::scope_of(route.options);
    if (!scope) continue;
    const std::string call = route.method + " " + route.pattern;
    cases.push_back({call, "a non-member", &route, open_, outsider_, 404, organizations::text::not_found});
    cases.push_back({call, "an admin, unknown organization", &route, "no-existe", members_.at(Role::admin), 404,
                     organizations::text::not_found});
    if (scope->least != Role::viewer) {
      const Role below = kLadder.at(static_cast<std::size_t>(scope->least) - 1);
      cases.push_back({call, "a " + std::string(organizations::role_name(below)), &route, open_, members_.at(below),
                       403, organizations::text::role_too_low});
    }
    if (scope->feature)
      cases.push_back({call, "an admin, " + std::string(*scope->feature) + " off", &route, closed_, closed_admin_, 403,
                       organizations::text::feature_off});
    cases.push_back({call, "a " + std::string(organizations::role_name(scope->least)), &route, open_,
                     members_.at(scope->least), 0, ""});
  }
  ASSERT_FALSE(cases.empty());

  for (const auto& c : cases) {
    const auto answer = call(*c.route, c.organization, c.token);
    if (c.status != 0) {
      EXPECT_EQ(answer.status, c.status) << c.call << " as " << c.who << ": " << answer.error;
      EXPECT_EQ(answer.error, c.sentence) << c.call << " as " << c.who;
      continue;
    }
    const bool refused_by_check = answer.error == organizations::text::not_found ||
                                  answer.error == organizations::text::role_too_low ||
                                  answer.error == organizations::text::feature_off;
    EXPECT_FALSE(refused_by_check) << c.call << " as " << c.who << ": " << answer.status << " " << answer.error;
  }
}

}  // namespace
}  // namespace orvanta
