// The defaults that fake success (the log mailer, the sandbox checkout) hold only while the
// server's public address is this machine; SMTP keeps its TLS unless told otherwise.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/config.hpp"
#include "billing/settings.hpp"
#include "core/address.hpp"
#include "core/settings.hpp"
#include "mail/settings.hpp"
#include "test_settings.hpp"

namespace orvanta {
namespace {

using testing::settings_of;

TEST(PublicAddress, LoopbackHostsAndAddresses) {
  const std::pair<const char*, bool> hosts[] = {
      {"127.0.0.1", true}, {"127.3.4.5", true},    {"::1", true},          {"[::1]", true},
      {"localhost", true}, {"LocalHost", true},    {"0.0.0.0", false},     {"::", false},
      {"10.0.0.7", false}, {"192.168.1.2", false}, {"orvanta.org", false}, {"localhost.evil.example", false},
      {"", false},         {"128.0.0.1", false},
  };
  for (const auto& [host, loopback] : hosts) EXPECT_EQ(is_loopback_host(host), loopback) << host;

  const std::pair<const char*, bool> urls[] = {
      {"http://127.0.0.1:8787", true},
      {"http://localhost/base", true},
      {"https://[::1]:8443/", true},
      {"smtp://user@127.0.0.1:25", true},
      {"https://orvanta.example.org", false},
      {"http://localhost.evil.example", false},
      {"http://127.0.0.1.evil.example/", false},
      {"https://evil.example/?next=http://127.0.0.1", false},
      {"https://127.0.0.1@evil.example", false},
      {"127.0.0.1", false},
      {"http://", false},
  };
  for (const auto& [url, loopback] : urls) EXPECT_EQ(is_loopback_url(url), loopback) << url;
}

TEST(PublicAddress, UserInformationStaysOutOfTheLog) {
  const std::pair<const char*, const char*> urls[] = {
      {"https://user:sk-secret@api.example.org/v1", "https://api.example.org/v1"},
      {"http://a@b@127.0.0.1:8787", "http://127.0.0.1:8787"},
      {"https://api.example.org/v1?to=x@y", "https://api.example.org/v1?to=x@y"},
      {"https://api.example.org", "https://api.example.org"},
      {"not an address", "not an address"},
  };
  for (const auto& [url, logged] : urls) EXPECT_EQ(without_user_info(url), logged) << url;
}

TEST(PublicAddress, ThePublicUrlElseTheListeningAddress) {
  struct Case {
    std::map<std::string, std::string> env;
    bool loopback;
  };
  const Case cases[] = {
      {{}, true},
      {{{"ORVANTA_ADDRESS", "::1"}}, true},
      {{{"ORVANTA_ADDRESS", "0.0.0.0"}}, false},
      {{{"ORVANTA_ADDRESS", "192.168.1.20"}}, false},
      {{{"ORVANTA_PUBLIC_URL", "https://orvanta.example.org"}}, false},
      // Behind a proxy on the same machine, the public address decides.
      {{{"ORVANTA_ADDRESS", "127.0.0.1"}, {"ORVANTA_PUBLIC_URL", "https://orvanta.example.org"}}, false},
      {{{"ORVANTA_ADDRESS", "0.0.0.0"}, {"ORVANTA_PUBLIC_URL", "http://localhost:8787"}}, true},
  };
  for (const auto& c : cases) {
    auto env = c.env;
    env["HOME"] = "/home/ana";
    EXPECT_EQ(load_config(settings_of(env)).public_address_is_loopback(), c.loopback)
        << ::testing::PrintToString(c.env);
  }
}

TEST(PublicAddress, SandboxBillingOnlyOnThisMachineUnlessChosen) {
  struct Case {
    bool loopback;
    const char* provider;  // nullptr: unset
    const char* chosen;    // nullptr: refused
  };
  const Case cases[] = {
      {true, nullptr, "sandbox"},    {true, "sandbox", "sandbox"}, {false, nullptr, nullptr},
      {false, "sandbox", "sandbox"}, {false, "stripe", "stripe"},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> env{{"ORVANTA_BILLING_SECRET_KEY", "sk_1"},
                                           {"ORVANTA_BILLING_WEBHOOK_SECRET", "whsec_1"},
                                           {"ORVANTA_BILLING_PRICES", "ministerio=p1"}};
    if (c.provider) env["ORVANTA_BILLING_PROVIDER"] = c.provider;
    const auto label = std::string(c.loopback ? "loopback " : "public ") + (c.provider ? c.provider : "-");
    if (!c.chosen) {
      try {
        billing::read_billing_settings(settings_of(env), c.loopback);
        ADD_FAILURE() << "accepted: " << label;
      } catch (const ConfigError& e) {
        EXPECT_NE(std::string(e.what()).find("ORVANTA_BILLING_PROVIDER"), std::string::npos) << e.what();
      }
      continue;
    }
    EXPECT_EQ(billing::read_billing_settings(settings_of(env), c.loopback).provider, c.chosen) << label;
  }
}

TEST(PublicAddress, LogMailerOnlyOnThisMachineUnlessChosen) {
  struct Case {
    bool loopback;
    std::map<std::string, std::string> env;
    const char* url;  // what libcurl is given; "" the log; nullptr refused
  };
  const Case cases[] = {
      {true, {}, ""},
      {false, {}, nullptr},
      {false, {{"ORVANTA_MAIL", "log"}}, ""},
      {true, {{"ORVANTA_MAIL", "log"}, {"ORVANTA_SMTP_URL", "smtps://mail.example.org"}}, ""},
      {false, {{"ORVANTA_SMTP_URL", "smtps://mail.example.org:465"}}, "smtps://mail.example.org:465"},
      {false, {{"ORVANTA_MAIL", "smtp"}, {"ORVANTA_SMTP_URL", "smtp://mail.example.org"}}, "smtp://mail.example.org"},
      {false, {{"ORVANTA_MAIL", "smtp"}}, nullptr},
      {true, {{"ORVANTA_MAIL", "paloma"}}, nullptr},
  };
  for (const auto& c : cases) {
    const auto label = std::string(c.loopback ? "loopback " : "public ") + ::testing::PrintToString(c.env);
    if (!c.url) {
      EXPECT_THROW(mail::read_smtp_settings(settings_of(c.env), c.loopback), ConfigError) << label;
      continue;
    }
    EXPECT_EQ(mail::read_smtp_settings(settings_of(c.env), c.loopback).url, c.url) << label;
  }
}

TEST(PublicAddress, SmtpRequiresTlsUnlessLocalOrPlainOnPurpose) {
  struct Case {
    const char* setting;
    const char* url;
    mail::SmtpTls tls;
  };
  const Case cases[] = {
      {"smtps://mail.example.org:465", "smtps://mail.example.org:465", mail::SmtpTls::implicit},
      {"smtp://mail.example.org:587", "smtp://mail.example.org:587", mail::SmtpTls::required},
      {"smtp://10.0.0.5:25", "smtp://10.0.0.5:25", mail::SmtpTls::required},
      {"smtp://127.0.0.1:1025", "smtp://127.0.0.1:1025", mail::SmtpTls::opportunist},
      {"smtp://localhost", "smtp://localhost", mail::SmtpTls::opportunist},
      {"smtp+insecure://relay.internal:25", "smtp://relay.internal:25", mail::SmtpTls::none},
  };
  for (const auto& c : cases) {
    const auto smtp = mail::smtp_transport(c.setting);
    EXPECT_EQ(smtp.url, c.url) << c.setting;
    EXPECT_EQ(smtp.tls, c.tls) << c.setting;
  }
  for (const char* refused : {"http://mail.example.org", "mail.example.org:587", "smtp://", "smtp+plain://x:25"})
    EXPECT_THROW(mail::smtp_transport(refused), ConfigError) << refused;
}

}  // namespace
}  // namespace orvanta
