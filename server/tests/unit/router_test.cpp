#include "http/router.hpp"

#include <gtest/gtest.h>

namespace {
using namespace orvanta::http;

Router sample_router() {
  Router router;
  auto named = [](std::string name) {
    return [name](Context&) {
      Response response;
      response.body = name;
      return response;
    };
  };
  router.add("GET", "/api/devotionals/today", named("today"));
  router.add("GET", "/api/devotionals/{slug}", named("slug"));
  router.add("DELETE", "/api/devotionals/{slug}", named("delete-slug"));
  router.add("GET", "/api/organizations/{orgId:int}/members", named("members-int"));
  router.add("GET", "/api/organizations/{orgId}/members", named("members-text"));
  router.add("POST", "/api/auth/login", named("login"));
  router.add("GET", "/api/auth/verify-email/{token}", named("verify"));
  router.add("GET", "/api/files/{grant}/{key*}", named("file"));
  router.add("GET", "/api/files/{grant}/fixed", named("fixed-file"));
  return router;
}

TEST(Router, MatchesByPrecedenceMethodAndParameters) {
  const Router router = sample_router();
  struct Case {
    const char* method;
    const char* path;
    RouteMatch::Kind kind;
    const char* handler;  // body the matched handler answers
    const char* param;    // name=value expected, or ""
  };
  const Case cases[] = {
      {"GET", "/api/devotionals/today", RouteMatch::Kind::found, "today", ""},
      {"GET", "/api/devotionals/gracia", RouteMatch::Kind::found, "slug", "slug=gracia"},
      {"GET", "/api/devotionals/gr%C3%A1cia", RouteMatch::Kind::found, "slug", "slug=grácia"},
      {"DELETE", "/api/devotionals/gracia", RouteMatch::Kind::found, "delete-slug", "slug=gracia"},
      {"GET", "/api/organizations/42/members", RouteMatch::Kind::found, "members-int", "orgId=42"},
      {"GET", "/api/organizations/abc/members", RouteMatch::Kind::found, "members-text", "orgId=abc"},
      {"GET", "/api/auth/verify-email/tok_en-1", RouteMatch::Kind::found, "verify", "token=tok_en-1"},
      {"PUT", "/api/devotionals/gracia", RouteMatch::Kind::method_not_allowed, "", ""},
      {"GET", "/api/auth/login", RouteMatch::Kind::method_not_allowed, "", ""},
      {"GET", "/api/devotionals", RouteMatch::Kind::not_found, "", ""},
      {"GET", "/api/devotionals/", RouteMatch::Kind::not_found, "", ""},
      {"GET", "/api/devotionals/a/b", RouteMatch::Kind::not_found, "", ""},
      {"GET", "/api/devotionals/%ZZ", RouteMatch::Kind::not_found, "", ""},
      {"GET", "/api/unknown", RouteMatch::Kind::not_found, "", ""},
      {"GET", "/api/files/g/a", RouteMatch::Kind::found, "file", "key=a"},
      {"GET", "/api/files/g/a/b%20c/d.ts", RouteMatch::Kind::found, "file", "key=a/b c/d.ts"},
      {"GET", "/api/files/g/fixed", RouteMatch::Kind::found, "fixed-file", ""},
      {"GET", "/api/files/g/fixed/more", RouteMatch::Kind::found, "file", "key=fixed/more"},
      {"GET", "/api/files/g", RouteMatch::Kind::not_found, "", ""},
      {"GET", "/api/files/g/a//b", RouteMatch::Kind::not_found, "", ""},
      {"GET", "/api/files/g/a/b%2Fc", RouteMatch::Kind::not_found, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    auto match = router.match(c.method, c.path);
    ASSERT_EQ(match.kind, c.kind);
    if (c.kind != RouteMatch::Kind::found) continue;
    const Request request;
    Context context{request, match.params, std::nullopt, {}};
    EXPECT_EQ(match.route->handler(context).body, c.handler);
    const std::string param = c.param;
    if (!param.empty()) {
      const auto eq = param.find('=');
      EXPECT_EQ(match.params.text(param.substr(0, eq)), param.substr(eq + 1));
    }
  }
}

TEST(Router, ListsAllowedMethods) {
  const auto match = sample_router().match("POST", "/api/devotionals/x");
  ASSERT_EQ(match.kind, RouteMatch::Kind::method_not_allowed);
  EXPECT_EQ(match.allowed, (std::vector<std::string>{"GET", "DELETE"}));
}

TEST(Router, RefusesMalformedAndDuplicatePatterns) {
  Router router;
  const RouteHandler handler = [](Context&) { return Response{}; };
  router.add("GET", "/api/x/{id}", handler);
  for (const char* bad : {"api/x", "/api/{}", "/api/{id:uuid}", "/api/a{b}", "/api/{rest*}/x", "/api/{*}"})
    EXPECT_THROW(router.add("GET", bad, handler), std::invalid_argument) << bad;
  EXPECT_THROW(router.add("GET", "/api/x/{other}", handler), std::invalid_argument);
  EXPECT_NO_THROW(router.add("POST", "/api/x/{id}", handler));
}

// An answer from memory runs on a network thread: no check there may need the database.
TEST(Router, AnswersFromMemoryOnlyForCallsWithoutCallerOrLimit) {
  Router router;
  const RouteHandler handler = [](Context&) { return Response{}; };
  const QuickHandler quick = [](Context&) { return std::optional<Response>(); };
  RouteOptions limited;
  limited.rate = RateRule{5, 1000};
  for (const auto& [name, options] : {std::pair{"signed in", signed_in()}, std::pair{"rate limited", limited}})
    EXPECT_THROW(router.add_with_quick_answer("GET", "/api/a", quick, handler, options), std::invalid_argument) << name;
  router.add_with_quick_answer("GET", "/api/a", quick, handler);
  EXPECT_TRUE(router.match("GET", "/api/a").route->quick);
}

}  // namespace
