/*
 * Tests the billing rules without any network: plans and prices, return addresses, webhook
 * signatures, the payment page, form encoding, provider events and settings. Inputs are literal
 * values, and the current time is passed in, so results do not depend on the clock. Many tests are
 * tables in which an accepted case stands beside near misses, so loosening a comparison makes a
 * row fail.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <map>

#include "billing/checkout_page.hpp"
#include "billing/rules.hpp"
#include "billing/settings.hpp"
#include "billing/stripe.hpp"
#include "billing/stripe_events.hpp"
#include "billing/webhook_signature.hpp"
#include "core/crypto.hpp"
#include "core/settings.hpp"
#include "test_settings.hpp"

namespace orvanta {
namespace {

using billing::WebhookSignature;

TEST(BillingPlans, OnlyPaidPlansCanBeBought) {
  EXPECT_EQ(billing::plans().size(), 4u);
  for (const auto* paid : {"ministerio", "seminario", "institucion"})
    EXPECT_TRUE(billing::find_paid_plan(paid).has_value()) << paid;
  // Ids match exactly: a capital letter or an accent is enough to miss.
  for (const auto* not_for_sale : {"inicio", "", "Ministerio", "institución", "enterprise"})
    EXPECT_FALSE(billing::find_paid_plan(not_for_sale).has_value()) << not_for_sale;
  // The id is plain ASCII, while the name shown to people carries the accent.
  EXPECT_EQ(billing::find_plan("institucion")->name, "Institución");
  EXPECT_EQ(billing::find_plan("seminario")->price, "$799/mes");
}

TEST(BillingPlans, PriceIdsCoverEveryPaidPlan) {
  const std::map<std::string, std::string> all{
      {"ministerio", "price_m"}, {"seminario", "price_s"}, {"institucion", "price_i"}};
  const auto prices = billing::price_ids(all);
  EXPECT_EQ(prices.size(), 3u);
  // The map goes from plan to price; this lookup runs the other way, and an unknown price gives no
  // plan.
  EXPECT_EQ(billing::plan_of_price(prices, "price_s"), "seminario");
  EXPECT_FALSE(billing::plan_of_price(prices, "price_x").has_value());

  // The set must be exact. One paid plan without a price is a configuration error, and so is a
  // price for a plan that is not sold.
  auto missing = all;
  missing.erase("seminario");
  EXPECT_THROW(billing::price_ids(missing), ConfigError);
  auto unknown = all;
  unknown["inicio"] = "price_free";
  EXPECT_THROW(billing::price_ids(unknown), ConfigError);
}

TEST(BillingPlans, ProviderStatesMapOntoTheKnownOnes) {
  // Six states pass through unchanged. The other two are folded into known ones: unpaid becomes
  // past_due and incomplete_expired becomes canceled.
  const std::pair<const char*, const char*> cases[] = {
      {"active", "active"},     {"trialing", "trialing"},           {"past_due", "past_due"},
      {"canceled", "canceled"}, {"incomplete", "incomplete"},       {"unpaid", "past_due"},
      {"paused", "paused"},     {"incomplete_expired", "canceled"},
  };
  for (const auto& [given, shown] : cases) EXPECT_EQ(billing::subscription_status(given), shown) << given;
}

TEST(BillingReturnAddress, OnlyOurOwnOriginsAreHonoured) {
  const std::string server = "http://127.0.0.1:8787";
  struct Case {
    std::optional<std::string_view> origin;
    const char* chosen;
  };
  // An origin is honoured only when it equals the server's address or the app's own scheme and
  // host; otherwise the server's address is used. Whole strings are compared: one row merely
  // begins with the right address and another differs only in the port. Browsers send "null" for
  // an opaque origin, and it falls back too.
  const Case cases[] = {
      {std::nullopt, "http://127.0.0.1:8787"},
      {"http://127.0.0.1:8787", "http://127.0.0.1:8787"},
      {"orvanta://localhost", "orvanta://localhost"},
      {"https://evil.example", "http://127.0.0.1:8787"},
      {"http://127.0.0.1:8787.evil.example", "http://127.0.0.1:8787"},
      {"http://127.0.0.1:8788", "http://127.0.0.1:8787"},
      {"null", "http://127.0.0.1:8787"},
      {"orvanta://localhost.evil", "http://127.0.0.1:8787"},
  };
  for (const auto& c : cases) EXPECT_EQ(billing::return_origin(c.origin, server), c.chosen) << c.origin.value_or("-");
  // The organization id becomes part of the path after the chosen origin.
  EXPECT_EQ(billing::return_address("orvanta://localhost", "abc"), "orvanta://localhost/organizations/abc/billing");
}

class WebhookSignatures : public ::testing::Test {
 protected:
  // The crypto library is set up before the first HMAC is computed.
  void SetUp() override { crypto::initialise(); }
  static std::string sign(std::int64_t t, std::string_view payload, std::string_view secret = kSecret) {
    // The signed message is the time, a dot and the raw payload, for example "1800000000.{...}".
    // Because the time is part of it, neither can be changed without a new signature.
    return crypto::hmac_sha256_hex(secret, std::to_string(t) + "." + std::string(payload));
  }
  static constexpr std::string_view kSecret = "whsec_prueba";
  static constexpr std::string_view kPayload = R"({"type":"checkout.session.completed"})";
  static constexpr std::int64_t kNow = 1'800'000'000;
};

TEST_F(WebhookSignatures, AcceptsOnlyAFreshSignatureOfThisPayload) {
  const std::string good = sign(kNow, kPayload);
  struct Case {
    const char* name;
    std::string header;
    std::string_view payload;
    WebhookSignature verdict;
  };
  // The header's time item for kNow, which most cases share so that they differ in one respect
  // only.
  const std::string t = "t=" + std::to_string(kNow);
  // The tolerance is 300 seconds: 240 seconds old passes, and 301 in either direction is stale.
  // The stale rows are signed for their own time, so only their age can refuse them. The row with
  // kNow - 1 is fresh enough but carries the signature for kNow, so it is a mismatch. One matching
  // v1 among several suffices, and v0 never counts.
  const Case cases[] = {
      {"valid", t + ",v1=" + good, kPayload, WebhookSignature::valid},
      {"valid among others", t + ",v1=" + std::string(64, '0') + ",v1=" + good + ",v0=abc", kPayload,
       WebhookSignature::valid},
      {"valid, four minutes old", "t=" + std::to_string(kNow - 240) + ",v1=" + sign(kNow - 240, kPayload), kPayload,
       WebhookSignature::valid},
      {"missing", "", kPayload, WebhookSignature::missing},
      {"no timestamp", "v1=" + good, kPayload, WebhookSignature::malformed},
      {"no v1", t + ",v0=" + good, kPayload, WebhookSignature::malformed},
      {"timestamp not a number", "t=12x,v1=" + good, kPayload, WebhookSignature::malformed},
      {"two timestamps", t + "," + t + ",v1=" + good, kPayload, WebhookSignature::malformed},
      {"item without =", t + ",v1", kPayload, WebhookSignature::malformed},
      {"too old", "t=" + std::to_string(kNow - 301) + ",v1=" + sign(kNow - 301, kPayload), kPayload,
       WebhookSignature::stale},
      {"from the future", "t=" + std::to_string(kNow + 301) + ",v1=" + sign(kNow + 301, kPayload), kPayload,
       WebhookSignature::stale},
      {"payload changed", t + ",v1=" + good, R"({"type":"customer.subscription.deleted"})", WebhookSignature::mismatch},
      {"other secret", t + ",v1=" + sign(kNow, kPayload, "whsec_otro"), kPayload, WebhookSignature::mismatch},
      {"timestamp changed", "t=" + std::to_string(kNow - 1) + ",v1=" + good, kPayload, WebhookSignature::mismatch},
      {"upper-case hex",
       t + ",v1=" +
           [&] {
             std::string upper = good;
             // toupper needs a value in the range of unsigned char, hence the inner cast. The
             // digest is the same number in capitals, yet it must be refused, because the text is
             // compared as lower-case hex.
             for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             return upper;
           }(),
       kPayload, WebhookSignature::mismatch},
  };
  for (const auto& c : cases)
    EXPECT_EQ(billing::check_webhook_signature(c.header, c.payload, kSecret, kNow, 300), c.verdict) << c.name;
}

TEST(BillingPages, EscapeWhatOrganizationsNameThemselves) {
  // Covers the five characters that matter in HTML text and in quoted attributes; the ampersands
  // of the entities themselves are not escaped a second time.
  EXPECT_EQ(billing::html_escape(R"(<a href="x">'&'</a>)"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
  const auto plan = *billing::find_plan("ministerio");
  // The organization name lands in text and the return address in an href, so both carry
  // characters that could break out of their place.
  const auto html =
      billing::checkout_page_html("<script>alert(1)</script> Gracia", plan, "orvanta://localhost/o/\"x\"/billing");
  // Looks for the raw tag anywhere in the page, while the next check makes sure that the name is
  // still shown, in escaped form.
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt; Gracia"), std::string::npos);
  EXPECT_NE(html.find("Confirmar pago de prueba"), std::string::npos);
  EXPECT_NE(html.find(">Cancelar</a>"), std::string::npos);
  // An unescaped quote would end the attribute early, so it must appear as &quot; inside the link.
  EXPECT_NE(html.find("href=\"orvanta://localhost/o/&quot;x&quot;/billing\""), std::string::npos);
  EXPECT_NE(html.find("$299/mes"), std::string::npos);
  EXPECT_NE(html.find("<html lang=\"es\">"), std::string::npos);
  // No card fields: the only control is the confirmation button.
  EXPECT_EQ(html.find("<input"), std::string::npos);
}

TEST(BillingStripe, FormEncoding) {
  // Keys are encoded like values, so the brackets become %5B and %5D. A space becomes %20 and not
  // "+", and an "&" inside a value cannot start a new pair.
  EXPECT_EQ(
      billing::form_encode({{"line_items[0][price]", "price_1"}, {"success_url", "orvanta://localhost/a b?c=d&e"}}),
      "line_items%5B0%5D%5Bprice%5D=price_1&success_url=orvanta%3A%2F%2Flocalhost%2Fa%20b%3Fc%3Dd%26e");
}

TEST(BillingStripe, EventsBecomeSubscriptionChanges) {
  const std::map<std::string, std::string, std::less<>> prices{
      {"ministerio", "price_m"}, {"seminario", "price_s"}, {"institucion", "price_i"}};
  // Parses the event text and converts it with the price map above; an empty result means that the
  // event changes no subscription.
  auto change = [&](const char* text) {
    return billing::subscription_change_from_event(boost::json::parse(text), prices);
  };

  const auto completed = change(R"({"type":"checkout.session.completed","data":{"object":{
      "mode":"subscription","payment_status":"paid","client_reference_id":"org1","customer":"cus_1",
      "subscription":"sub_1","metadata":{"organization_id":"org1","plan":"seminario"}}}})");
  ASSERT_TRUE(completed.has_value());
  EXPECT_EQ(completed->organization_id, "org1");
  EXPECT_EQ(completed->plan, "seminario");
  // A checkout session has no subscription status of its own here, so a completed and paid one
  // counts as active.
  EXPECT_EQ(completed->status, "active");
  EXPECT_EQ(completed->provider, "stripe");
  EXPECT_EQ(completed->provider_subscription_id, "sub_1");
  // The session carries no period, so the end stays unset and is not given as zero.
  EXPECT_FALSE(completed->current_period_end.has_value());

  // Newer API versions: the period on the item; the plan from the price when metadata lacks it.
  const auto updated = change(R"({"type":"customer.subscription.updated","data":{"object":{
      "id":"sub_1","status":"unpaid","customer":"cus_1","metadata":{},
      "items":{"data":[{"price":{"id":"price_i"},"current_period_end":1800000000}]}}}})");
  ASSERT_TRUE(updated.has_value());
  // The metadata is empty, so the subscription id is the only link to the organization.
  EXPECT_TRUE(updated->organization_id.empty()) << "found later by the subscription id";
  // No plan is named either; price_i on the first item leads back to institucion.
  EXPECT_EQ(updated->plan, "institucion");
  EXPECT_EQ(updated->status, "past_due");
  // The provider counts in seconds and the application in milliseconds, so 1800000000 is
  // multiplied by 1000.
  EXPECT_EQ(updated->current_period_end, 1'800'000'000'000);

  const auto deleted = change(R"({"type":"customer.subscription.deleted","data":{"object":{
      "id":"sub_1","status":"active","current_period_end":1700000000,"metadata":{"organization_id":"org1"}}}})");
  ASSERT_TRUE(deleted.has_value());
  // The event type outweighs the object's own status, which still says active.
  EXPECT_EQ(deleted->status, "canceled");
  // With neither a plan in the metadata nor a price on an item, the plan is left unset.
  EXPECT_FALSE(deleted->plan.has_value());
  // Here the period end stands on the subscription itself, so both places have to be read.
  EXPECT_EQ(deleted->current_period_end, 1'700'000'000'000);

  // These must give an empty result and not throw: another event type, a one-off payment, a
  // session without an organization, an update without a subscription id, and data or a whole
  // event of the wrong JSON type.
  for (const char* ignored : {
           R"({"type":"invoice.paid","data":{"object":{"id":"in_1"}}})",
           R"({"type":"checkout.session.completed","data":{"object":{"mode":"payment","client_reference_id":"o"}}})",
           R"({"type":"checkout.session.completed","data":{"object":{"mode":"subscription"}}})",
           R"({"type":"customer.subscription.updated","data":{"object":{"status":"active"}}})",
           R"({"type":"customer.subscription.updated","data":[]})",
           R"([1,2])",
       })
    EXPECT_FALSE(change(ignored).has_value()) << ignored;
  // A plan we do not sell is not recorded as one.
  const auto odd = change(R"({"type":"checkout.session.completed","data":{"object":{
      "mode":"subscription","client_reference_id":"org1","metadata":{"plan":"inicio"}}}})");
  // The change itself is kept; only its plan is left empty.
  ASSERT_TRUE(odd.has_value());
  EXPECT_FALSE(odd->plan.has_value());
}

TEST(BillingSettings, SandboxByDefaultAndStripeOnlyWhenComplete) {
  const auto read = [](const std::map<std::string, std::string>& env) {
    // The reader sees only the given variables, so the environment of the machine running the
    // tests has no influence.
    return billing::read_billing_settings(testing::settings_of(env), true);
  };
  // With nothing set, the sandbox is chosen and the other values still have usable defaults.
  const auto defaults = read({});
  EXPECT_EQ(defaults.provider, "sandbox");
  EXPECT_EQ(defaults.api_url, "https://api.stripe.com");
  EXPECT_EQ(defaults.webhook_tolerance_s, 300);

  // A complete Stripe configuration, which the cases below spoil or vary one variable at a time.
  // The uneven spaces in the price list are deliberate.
  const std::map<std::string, std::string> stripe{
      {"ORVANTA_BILLING_PROVIDER", "stripe"},
      {"ORVANTA_BILLING_SECRET_KEY", "sk_test_1"},
      {"ORVANTA_BILLING_WEBHOOK_SECRET", "whsec_1"},
      {"ORVANTA_BILLING_PRICES", "ministerio=price_m, seminario = price_s,institucion=price_i"},
  };
  const auto settings = read(stripe);
  EXPECT_EQ(settings.provider, "stripe");
  // "seminario = price_s" is stored without the spaces around the name and the price.
  EXPECT_EQ(settings.prices.at("seminario"), "price_s");
  EXPECT_EQ(settings.prices.size(), 3u);

  // An empty secret counts as missing, and each price needs both a name and a value. Plain http is
  // refused for a remote host, also when the name merely begins with "localhost", and a loopback
  // address does not excuse a scheme such as ftp.
  const std::pair<const char*, const char*> refused[] = {
      {"ORVANTA_BILLING_PROVIDER", "paypal"},
      {"ORVANTA_BILLING_SECRET_KEY", ""},
      {"ORVANTA_BILLING_WEBHOOK_SECRET", ""},
      {"ORVANTA_BILLING_PRICES", "ministerio"},
      {"ORVANTA_BILLING_PRICES", "ministerio=,seminario=s"},
      {"ORVANTA_BILLING_API_URL", "http://api.stripe.com"},
      {"ORVANTA_BILLING_API_URL", "http://localhost.evil.example"},
      {"ORVANTA_BILLING_API_URL", "ftp://127.0.0.1"},
  };
  for (const auto& [name, value] : refused) {
    // A fresh copy for each case, so exactly one variable differs from the complete configuration
    // and must be the cause of the error.
    auto env = stripe;
    env[name] = value;
    EXPECT_THROW(read(env), ConfigError) << name << "=" << value;
  }
  // Plain http is accepted for loopback hosts, with or without a port. Any other host here uses
  // https, and a trailing slash does no harm.
  for (const char* local : {"http://127.0.0.1:4242", "http://localhost", "https://pagos.example.org/"}) {
    auto env = stripe;
    env["ORVANTA_BILLING_API_URL"] = local;
    EXPECT_NO_THROW(read(env)) << local;
  }
}

}  // namespace
}  // namespace orvanta
