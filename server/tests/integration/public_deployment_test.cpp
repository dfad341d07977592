// A server reached at a public address: the defaults that would fake success refuse to start
// unless chosen on purpose, the browser edition's pages carry their security headers, and the
// access log never shows a page address that is itself a credential.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server_fixture.hpp"

namespace {
using namespace orvanta::testing;

// Adds to the server fixture a way to read why a start was refused, so that refusals can be
// compared as text.
class PublicDeployment : public ServerTest {
 protected:
  // The first line of a start that was refused (empty when it started).
  std::string refusal(const std::map<std::string, std::string>& env) {
    // A refused start arrives as a runtime_error whose text may hold more than the server's own
    // message. The part from "orvanta-server: " to the end of that line is returned, so
    // "x\norvanta-server: A is missing\ny" gives "orvanta-server: A is missing". Without the
    // marker the whole text comes back, so an unexpected failure is still shown.
    try {
      start(env);
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      const auto at = what.find("orvanta-server: ");
      return at == std::string::npos ? what : what.substr(at, what.find('\n', at) - at);
    }
    return "";
  }
};

// Tries settings from none to complete, then looks at the log of a start that was allowed.
TEST_P(PublicDeployment, LogMailerAndSandboxBillingMustBeChosenOnPurpose) {
  const std::string public_url = "https://orvanta.example.org";
  struct Case {
    std::map<std::string, std::string> env;
    const char* refused_naming;  // the setting the refusal names; nullptr: starts
  };
  // The first row lacks both choices and is refused for mail, so mail is checked before billing.
  // Either a mail server or the explicit "log" settles mail, and the refusal then moves on to
  // billing. A localhost address, or none, needs neither choice.
  const Case cases[] = {
      {{{"ORVANTA_PUBLIC_URL", public_url}}, "ORVANTA_SMTP_URL"},
      {{{"ORVANTA_PUBLIC_URL", public_url}, {"ORVANTA_MAIL", "log"}}, "ORVANTA_BILLING_PROVIDER"},
      {{{"ORVANTA_PUBLIC_URL", public_url}, {"ORVANTA_SMTP_URL", "smtp://mail.example.org:587"}},
       "ORVANTA_BILLING_PROVIDER"},
      {{{"ORVANTA_PUBLIC_URL", public_url}, {"ORVANTA_MAIL", "log"}, {"ORVANTA_BILLING_PROVIDER", "sandbox"}}, nullptr},
      {{{"ORVANTA_PUBLIC_URL", "http://localhost:8787"}}, nullptr},
      {{}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.env));
    const std::string line = refusal(c.env);
    if (!c.refused_naming) {
      EXPECT_EQ(line, "");
      continue;
    }
    // The setting's name must come right after the prefix, so whoever starts the server reads
    // first what to set.
    EXPECT_TRUE(line.starts_with(std::string("orvanta-server: ") + c.refused_naming)) << line;
    EXPECT_EQ(line.find("listening"), std::string::npos);
  }
  // Chosen on purpose on a public address: it starts, and says so in its log.
  start({{"ORVANTA_PUBLIC_URL", public_url}, {"ORVANTA_MAIL", "log"}, {"ORVANTA_BILLING_PROVIDER", "sandbox"}});
  EXPECT_NE(server_->output().find("WARNING billing: the sandbox provider is serving a public address"),
            std::string::npos)
      << server_->output();
  // The same log is checked on a default start, so the warning is tied to the public address and
  // not printed every time.
  start();
  EXPECT_EQ(server_->output().find("WARNING"), std::string::npos) << "no warning on this machine";
}

// Serves the same small client twice, locally and under a public https address, and checks headers
// and log for each.
TEST_P(PublicDeployment, BrowserEditionPagesCarrySecurityHeadersAndLogNoTokens) {
  const auto client = std::filesystem::path(database_->data_dir()) / "client";
  std::filesystem::create_directories(client / "assets");
  std::ofstream(client / "index.html") << "<!doctype html><title>Orvanta</title>";
  std::ofstream(client / "assets" / "app-1a2b.js") << "console.log(1)";
  struct Deployment {
    std::map<std::string, std::string> env;
    const char* websocket;
    bool hsts;
  };
  // The local socket address stops at the colon because the port differs from run to run.
  const Deployment deployments[] = {
      {{}, "ws://127.0.0.1:", false},
      {{{"ORVANTA_PUBLIC_URL", "https://orvanta.example.org"},
        {"ORVANTA_MAIL", "log"},
        {"ORVANTA_BILLING_PROVIDER", "sandbox"}},
       "wss://orvanta.example.org",
       true},
  };
  for (const auto& d : deployments) {
    // A copy, because the client directory is known only at run time and the table is constant.
    auto env = d.env;
    env["ORVANTA_CLIENT_DIR"] = client.string();
    start(env);
    for (const char* target :
         {"/", "/reset-password/tok-reset-123", "/verify-email/tok-verify-456", "/assets/app-1a2b.js"}) {
      SCOPED_TRACE(std::string(target) + " " + d.websocket);
      auto answer = call("GET", target);
      ASSERT_EQ(answer.status, 200);
      // A header that is absent reads as an empty string here, so each part below then fails by
      // name.
      const auto& policy = answer.headers["content-security-policy"];
      // Each directive is looked for on its own, so their order in the policy is free. The
      // connect-src part includes the deployment's socket address, which 'self' alone does not
      // cover in every browser.
      for (const std::string& part :
           {std::string("default-src 'self'"), std::string("connect-src 'self' ") + d.websocket,
            std::string("img-src 'self' https: blob: data:"), std::string("media-src 'self' blob: data:"),
            std::string("frame-src https://www.youtube-nocookie.com https://www.youtube.com"),
            std::string("frame-ancestors 'none'"), std::string("object-src 'none'"), std::string("base-uri 'self'")})
        EXPECT_NE(policy.find(part), std::string::npos) << part << " in " << policy;
      EXPECT_EQ(answer.headers["x-content-type-options"], "nosniff");
      EXPECT_EQ(answer.headers["referrer-policy"], "strict-origin-when-cross-origin");
      EXPECT_TRUE(answer.headers["permissions-policy"].starts_with("microphone=(self), camera=()"));
      // Strict transport security is expected only under https: over plain http browsers ignore
      // it.
      EXPECT_EQ(answer.headers.contains("strict-transport-security"), d.hsts);
    }
    // The page address is the one-use token: the log shows its pattern only.
    EXPECT_TRUE(server_->wait_for_output("GET /reset-password/{token} 200"));
    EXPECT_TRUE(server_->wait_for_output("GET /verify-email/{token} 200"));
    // The log is read only after both page lines have been seen. Read earlier, it could lack the
    // tokens simply because nothing had been written yet.
    const std::string log = server_->output();
    EXPECT_EQ(log.find("tok-reset-123"), std::string::npos);
    EXPECT_EQ(log.find("tok-verify-456"), std::string::npos);
  }
}

// Runs on SQLite alone: start-up settings, page headers and log lines are what is checked here,
// not stored data.
INSTANTIATE_TEST_SUITE_P(Sqlite, PublicDeployment, ::testing::Values(orvanta::db::Backend::sqlite), BackendName());

}  // namespace
