// Every call the real server installs under /api/organizations/{orgId} declares its scope (the
// least role and the feature it needs), and the check before its handler holds for each, on
// SQLite: every route through the authorization table, with a placeholder for each id and an
// empty object as the body of a change — refused by the check below its least role, for an
// organization that does not exist and with its feature off, and past the check at or above it.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "authorization_table.hpp"
#include "core/clock.hpp"
#include "in_process_app.hpp"
#include "organizations/public/scope.hpp"
#include "organizations/rules.hpp"
#include "organizations/store.hpp"

namespace orvanta {
namespace {

constexpr const char* kOrganizationCalls = "/api/organizations/{orgId}";

// An organization with every feature on and the ladder's members.
class OrganizationScopes : public ::testing::Test {
 protected:
  OrganizationScopes()
      : open_(organizations::ensure_organization(
            server_.db(), {"Abierta", "abierta", {}, organizations::FeatureSet::all_on()}, system_now_ms())),
        ladder_(server_.db(), open_,
                [this](const testing::Person& user, const std::string&) { return server_.session_of(user.id); }) {}

  const std::vector<http::Route>& routes() const { return server_.app().routes(); }

  testing::HttpResult call(const testing::Person& who, const std::string& method, const std::string& target,
                           const std::optional<std::string>& body) const {
    const auto response = server_.call(method, target, who.token, body.value_or(""));
    return {response.status, {}, response.body};
  }

  testing::InProcessApp server_;
  std::string open_;
  testing::Ladder ladder_;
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
  std::vector<testing::Row> rows;
  for (const auto& route : routes()) {
    const auto scope = organizations::scope_of(route.options);
    if (!scope) continue;
    std::string target = std::regex_replace(route.pattern, std::regex(R"(\{orgId\})"), open_);
    target = std::regex_replace(target, std::regex(R"(\{[^}]+\})"), "1");
    const bool change = route.method != "GET" && route.method != "DELETE";
    rows.push_back({route.method + " " + route.pattern, route.method, target,
                    change ? std::optional<testing::RowText>("{}") : std::nullopt, testing::rung_of(scope->least),
                    scope->feature ? std::optional<std::string>(*scope->feature) : std::nullopt});
  }
  testing::run_authorization_table({ladder_, [this](auto&... args) { return call(args...); },
                                    [this] { return testing::database_dump(server_.db()); }},
                                   rows);
}

}  // namespace
}  // namespace orvanta
