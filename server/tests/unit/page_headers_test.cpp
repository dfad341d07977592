// The security headers of the browser edition's pages, with the policy both editions share.
#include "http/page_headers.hpp"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <fstream>
#include <map>
#include <sstream>

#include "checkout_paths.hpp"

namespace orvanta {
namespace {

// Makes the headers searchable by name. Names are looked up exactly as written, in lower case, and
// at() throws for a missing one, which fails the test.
std::map<std::string, std::string> as_map(const http::Headers& headers) { return {headers.begin(), headers.end()}; }

// The policy is the contract's file, directive by directive, in its order.
TEST(PageHeaders, PolicyIsTheContractsFile) {
  // If the file cannot be opened, the text stays empty and the JSON parse throws, so the test
  // cannot pass by comparing nothing.
  std::ifstream in(ORVANTA_CONTRACT_DIR "/content-security-policy.json");
  std::stringstream text;
  text << in.rdbuf();
  std::string expected;
  const auto policy = boost::json::parse(text.str());
  for (const auto& directive : policy.at("directives").as_array()) {
    std::string sources;
    for (const auto& source : directive.at("sources").as_array()) {
      // Separators go before every item but the first, so neither the sources nor the directives
      // end with a stray one.
      if (!sources.empty()) sources += ' ';
      sources += std::string(source.as_string());
    }
    if (!expected.empty()) expected += "; ";
    expected += std::string(directive.at("name").as_string()) + " " + sources;
  }
  // The placeholders are passed in as if they were origins, so the built policy can be compared
  // with the file's text as it stands.
  EXPECT_EQ(http::content_security_policy("{api-origin}", "{api-websocket}"), expected);
  // Empty origins must vanish without leaving a double space.
  EXPECT_EQ(http::content_security_policy("", ""),
            "default-src 'self'; connect-src 'self'; img-src 'self' https: blob: data:; media-src 'self' blob: data:; "
            "frame-src https://www.youtube-nocookie.com https://www.youtube.com; frame-ancestors 'none'; "
            "object-src 'none'; base-uri 'self'");
  // Stored pictures and videos come from the API server, wherever the pages are served from.
  const auto elsewhere = http::content_security_policy("http://127.0.0.1:8787", "ws://127.0.0.1:8787");
  // The API origin comes right after 'self' in both directives, and the sources that were there
  // stay.
  EXPECT_NE(elsewhere.find("img-src 'self' http://127.0.0.1:8787 https: blob: data:;"), std::string::npos) << elsewhere;
  EXPECT_NE(elsewhere.find("media-src 'self' http://127.0.0.1:8787 blob: data:;"), std::string::npos) << elsewhere;
}

TEST(PageHeaders, WebSocketOfThisServerAndHstsOnlyOverHttps) {
  struct Case {
    const char* public_origin;
    std::optional<std::string_view> host;
    // The closing semicolon is part of the match, so an extra source at the end of the directive
    // would fail it.
    const char* connect;  // the connect-src directive
    bool hsts;
  };
  // A configured public origin wins over the Host header and fixes the scheme: https gives wss,
  // http gives ws. Without one, the host is listed with both schemes. A host that could not be a
  // plain name and port is left out, so its semicolon cannot start a new directive. HSTS depends
  // on the public origin being https.
  const Case cases[] = {
      {"", "127.0.0.1:8787", "connect-src 'self' ws://127.0.0.1:8787 wss://127.0.0.1:8787;", false},
      {"https://orvanta.example.org", "127.0.0.1:8787", "connect-src 'self' wss://orvanta.example.org;", true},
      {"http://iglesia.lan:8080", std::nullopt, "connect-src 'self' ws://iglesia.lan:8080;", false},
      {"", std::nullopt, "connect-src 'self';", false},
      {"", "evil.example; script-src *", "connect-src 'self';", false},
  };
  for (const auto& c : cases) {
    const auto headers = as_map(http::page_security_headers(c.public_origin, c.host));
    SCOPED_TRACE(c.public_origin + std::string(" ") + std::string(c.host.value_or("-")));
    EXPECT_NE(headers.at("content-security-policy").find(c.connect), std::string::npos)
        << headers.at("content-security-policy");
    EXPECT_EQ(headers.at("x-content-type-options"), "nosniff");
    EXPECT_EQ(headers.at("referrer-policy"), "strict-origin-when-cross-origin");
    const auto& permissions = headers.at("permissions-policy");
    EXPECT_NE(permissions.find("microphone=(self)"), std::string::npos);
    EXPECT_NE(permissions.find("camera=()"), std::string::npos);
    EXPECT_NE(permissions.find("geolocation=()"), std::string::npos);
    // Presence is compared first, because at() would throw in the rows where the header must be
    // absent.
    EXPECT_EQ(headers.contains("strict-transport-security"), c.hsts);
    if (c.hsts) {
      EXPECT_EQ(headers.at("strict-transport-security"), "max-age=31536000");
    }
  }
}

}  // namespace
}  // namespace orvanta
