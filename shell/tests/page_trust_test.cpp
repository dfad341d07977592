/*
 * Works through tables of addresses built on one idea, the origin: an address is reduced to
 * scheme, host and port, that is compared with the application's own, and a navigation is then
 * loaded, sent outside or refused. The last test builds the content policy and the response
 * headers from a list of directives. The functions take plain values, so no window or server is
 * needed.
 */
#include <gtest/gtest.h>

#include "page_trust.hpp"
#include "security_headers.hpp"

using namespace orvanta::shell;

namespace {
// Written without a trailing slash, the form in which origin_of returns an origin.
constexpr const char* kApp = "orvanta://localhost";
}

TEST(PageTrust, OriginOfAnAddress) {
  // Scheme and host come back in lower case, the port is kept, and path, query and fragment are
  // dropped. An empty result means that no origin could be taken from the address. In the row with
  // "@", localhost is only a user name and the host is what follows it.
  const std::pair<const char*, const char*> cases[] = {
      {"orvanta://localhost/", "orvanta://localhost"},
      {"ORVANTA://LocalHost/worship/display?x=1", "orvanta://localhost"},
      {"orvanta://localhost", "orvanta://localhost"},
      {"https://127.0.0.1:8443/a#b", "https://127.0.0.1:8443"},
      {"http://localhost:1420/", "http://localhost:1420"},
      {"orvanta://localhost@evil.example/", ""},
      {"mailto:pastor@iglesia.org", ""},
      {"about:blank", ""},
      {"data:text/html,<p>", ""},
      {"orvanta:/localhost/", ""},
      {"://localhost/", ""},
      {"", ""},
  };
  for (const auto& [url, origin] : cases) EXPECT_EQ(origin_of(url), origin) << url;
}

TEST(PageTrust, OnlyTheApplicationsOwnOrigin) {
  const std::pair<const char*, bool> cases[] = {
      {"orvanta://localhost/", true},
      {"orvanta://localhost/organizations/1/chat", true},
      {"orvanta://localhost.evil.example/", false},
      {"orvanta://localhost:80/", false},
      {"orvanta://other/", false},
      {"https://localhost/", false},
      {"https://127.0.0.1:8443/", false},
      {"about:blank", false},
      {"", false},
  };
  for (const auto& [url, ours] : cases) EXPECT_EQ(is_app_document(kApp, url), ours) << url;
  // The own origin is a parameter; with port 1420 as ours, the same host on 1421 is foreign.
  EXPECT_TRUE(is_app_document("http://localhost:1420", "http://localhost:1420/login"));
  EXPECT_FALSE(is_app_document("http://localhost:1420", "http://localhost:1421/login"));
}

TEST(PageTrust, MainFrameNavigation) {
  using enum NavigationVerdict;
  struct Case {
    const char* url;
    bool new_window;
    bool gesture;
    NavigationVerdict verdict;
  };
  // An own address loads in the same window with or without a gesture, but never as a new window.
  // A foreign one goes outside only with a gesture and only if its scheme is one the system may
  // open, so a file address is refused even after a click.
  const Case cases[] = {
      {"orvanta://localhost/dashboard", false, false, load},
      {"orvanta://localhost/dashboard", false, true, load},
      // Windows of the application come only from the window command.
      {"orvanta://localhost/worship/stage", true, true, refuse},
      {"https://www.biblegateway.com/", false, true, open_outside},
      {"https://www.biblegateway.com/", true, true, open_outside},
      {"mailto:pastor@iglesia.org", false, true, open_outside},
      {"tel:+34600000000", true, true, open_outside},
      // A page that sends the user away on its own gets nowhere.
      {"https://www.biblegateway.com/", false, false, refuse},
      {"https://www.biblegateway.com/", true, false, refuse},
      {"mailto:pastor@iglesia.org", false, false, refuse},
      {"file:///etc/passwd", false, true, refuse},
      {"javascript:alert(1)", false, true, refuse},
      {"orvanta://localhost.evil.example/", false, true, refuse},
      {"about:blank", false, false, refuse},
  };
  // The flags are printed because the same address stands in several rows.
  for (const auto& c : cases)
    EXPECT_EQ(decide_navigation(kApp, {c.url, c.new_window, c.gesture}), c.verdict)
        << c.url << " new window " << c.new_window << " gesture " << c.gesture;
}

TEST(SecurityHeaders, PolicyWithTheApiServer) {
  // The API server's origin may stand in several directives: stored pictures and videos load from it.
  const std::vector<Directive> directives{{"default-src", "'self'"},
                                          {"connect-src", "'self'", "{api-origin}", "{api-websocket}"},
                                          {"img-src", "'self'", "{api-origin}", "https:", "blob:", "data:"},
                                          {"media-src", "'self'", "{api-origin}", "blob:"},
                                          {"frame-ancestors", "'none'"}};
  // The API address is cut to its origin, so "/v1/" disappears, and the websocket form follows the
  // scheme: http gives ws, https gives wss. Without an API server both placeholders vanish and
  // leave no extra space.
  const std::pair<std::optional<std::string>, const char*> cases[] = {
      {"http://127.0.0.1:8787",
       "default-src 'self'; connect-src 'self' http://127.0.0.1:8787 ws://127.0.0.1:8787; img-src 'self' "
       "http://127.0.0.1:8787 https: blob: data:; media-src 'self' http://127.0.0.1:8787 blob:; frame-ancestors "
       "'none'"},
      {"https://api.iglesia.org/v1/",
       "default-src 'self'; connect-src 'self' https://api.iglesia.org wss://api.iglesia.org; img-src 'self' "
       "https://api.iglesia.org https: blob: data:; media-src 'self' https://api.iglesia.org blob:; "
       "frame-ancestors 'none'"},
      {std::nullopt,
       "default-src 'self'; connect-src 'self'; img-src 'self' https: blob: data:; media-src 'self' blob:; "
       "frame-ancestors 'none'"},
  };
  for (const auto& [api, policy] : cases) EXPECT_EQ(content_security_policy(directives, api), policy);

  const auto headers = security_headers(directives, std::nullopt);
  // cases[2] is the row without an API server, matching the nullopt passed above. The comparison
  // also fixes the order of the headers.
  EXPECT_EQ(headers, (std::vector<Header>{{"Content-Security-Policy", cases[2].second},
                                          {"X-Content-Type-Options", "nosniff"},
                                          {"Referrer-Policy", "strict-origin-when-cross-origin"}}));
}
