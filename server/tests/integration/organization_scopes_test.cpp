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

#include "core/clock.hpp"
#include "in_process_app.hpp"
#include "organizations/public/scope.hpp"
#include "organizations/rules.hpp"
#include "organizations/store.hpp"

namespace orvanta {
namespace {

namespace json = boost::json;
using organizations::Role;

constexpr std::array<Role, 5> kLadder{Role::viewer, Role::member, Role::contributor, Role::manager, Role::admin};
constexpr const char* kOrganizationCalls = "/api/organizations/{orgId}";

// Two organizations: one with every feature on and a member of each role, one with every
// feature off and its admin.
class OrganizationScopes : public ::testing::Test {
 protected:
  OrganizationScopes() {
    const auto now = system_now_ms();
    auto all_off = organizations::FeatureSet::all_on();
    all_off.enabled.fill(false);
    open_ = organizations::ensure_organization(server_.db(),
                                               {"Abierta", "abierta", {}, organizations::FeatureSet::all_on()}, now);
    closed_ = organizations::ensure_organization(server_.db(), {"Cerrada", "cerrada", {}, all_off}, now);
    outsider_ = server_.token_of("fuera");
    for (const Role role : kLadder)
      members_[role] = server_.token_of(std::string(organizations::role_name(role)), open_, role);
    closed_admin_ = server_.token_of("admin-cerrada", closed_, Role::admin);
  }

  const std::vector<http::Route>& routes() const { return server_.app().routes(); }

  struct Answer {
    int status;
    std::string error;
  };
  // The call of a route pattern for one organization: {orgId} filled in, other parameters
  // with a placeholder, and an empty object as the body of a change.
  Answer call(const http::Route& route, const std::string& organization, const std::string& token) const {
    std::string target = std::regex_replace(route.pattern, std::regex(R"(\{orgId\})"), organization);
    target = std::regex_replace(target, std::regex(R"(\{[^}]+\})"), "1");
    const bool change = route.method != "GET" && route.method != "DELETE";
    const auto response = server_.call(route.method, target, token, change ? "{}" : "");
    std::string error;
    if (!response.body.empty() && response.status >= 400) error = json::parse(response.body).at("error").as_string();
    return {response.status, error};
  }

  testing::InProcessApp server_;
  std::string open_;
  std::string closed_;
  std::string outsider_;
  std::map<Role, std::string> members_;
  std::string closed_admin_;
};

TEST_F(OrganizationScopes, EveryOrganizationCallDeclaresItsScope) {
  int declared = 0;
  for (const auto& route : routes()) {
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
  for (const auto& route : routes()) {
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
