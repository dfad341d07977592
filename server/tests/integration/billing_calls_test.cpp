// Organization billing on SQLite and PostgreSQL: who may read and start a checkout, the
// sandbox checkout from start to the active plan, and the Stripe-compatible path against a
// small local stand-in for the provider's API and its signed event notices.
#include <gtest/gtest.h>

#include <boost/beast/http.hpp>
#include <boost/json.hpp>
#include <chrono>
#include <ctime>
#include <iomanip>
#include <sstream>
#include <string>

#include "backends.hpp"
#include "core/crypto.hpp"
#include "demo_server.hpp"
#include "fake_api.hpp"

namespace orvanta {
namespace {

namespace json = boost::json;
namespace bhttp = boost::beast::http;
using testing::demo_email;
using testing::DemoServer;

using testing::text;

// Finds the demo church by its slug among the organizations listed for this token, so callers need
// not know its id. The token must belong to an account whose list includes the church.
std::string church_id(const DemoServer& demo, const std::string& token) {
  const auto organizations = demo.call("GET", "/api/organizations", token).json();
  for (const auto& organization : organizations.at("data").as_array())
    if (organization.at("slug") == "comunidad-de-gracia") return text(organization, "id");
  // An empty id would yield paths that fail later with misleading statuses, so a missing church
  // stops the test here.
  throw std::runtime_error("the demo church is missing");
}

// The path of an absolute address on the test server.
std::string path_of(const std::string& url, const std::string& base) {
  // A mismatch is recorded but does not stop the function, which still cuts off as many characters
  // as the base has. With the server's address as base, the result is "/billing/checkout/abc";
  // with "/billing/checkout/" added to the base, it is just "abc".
  EXPECT_TRUE(url.starts_with(base)) << url;
  return url.substr(base.size());
}

// Seconds from now to an ISO 8601 UTC date-time.
std::int64_t seconds_until(const std::string& iso) {
  // Zeroed first, because get_time sets only the fields named in its format.
  std::tm tm{};
  std::istringstream in(iso);
  in >> std::get_time(&tm, "%Y-%m-%dT%H:%M:%S");
  // Parsing ends after the seconds, so a fraction or zone suffix is left unread and does not count
  // as a failure.
  EXPECT_FALSE(in.fail()) << iso;
  // timegm reads the fields as UTC, whereas mktime would shift them by the test machine's time
  // zone. The result is negative for a time already past.
  return static_cast<std::int64_t>(timegm(&tm)) - static_cast<std::int64_t>(std::time(nullptr));
}

// Holds no state. Each test builds its own DemoServer from the backend parameter, so it can choose
// its own settings and sees no subscription left by another test.
class BillingCalls : public ::testing::TestWithParam<db::Backend> {};

// A table of calls and expected statuses. Every role in the church may read the billing, but only
// its admin may start a checkout. Someone outside the church gets 404, the same as for an
// organization that does not exist, so the answer does not confirm that it does.
TEST_P(BillingCalls, WhoMayReadAndStartACheckout) {
  DemoServer demo(GetParam());
  const std::string ana = demo.login(demo_email("ana"));  // the church's admin
  const std::string church = church_id(demo, ana);
  // One sign-in per role, looked up by label in the table below. The demo account called "admin"
  // does not belong to the church, so it serves as the non-member; the church's own admin is ana.
  // An empty token stands for a caller who is not signed in.
  const std::map<std::string, std::string> tokens{
      {"admin", ana},
      {"manager", demo.login(demo_email("carlos"))},
      {"contributor", demo.login(demo_email("lucia"))},
      {"member", demo.login(demo_email("mateo"))},
      {"viewer", demo.login(demo_email("elena"))},
      {"non-member", demo.login(demo_email("admin"))},
      {"signed out", ""},
  };
  const std::string billing = "/api/organizations/" + church + "/billing";
  const std::string checkout = billing + "/checkout";
  const std::string ministerio = R"({"plan":"ministerio"})";
  // The target is a std::string because it contains the church's id, known only at run time. An
  // empty body means that none is sent, as for the GET rows.
  struct Case {
    const char* who;
    const char* method;
    std::string target;
    std::optional<std::string> body;
    int status;
  };
  // Together the rows fix the order of the checks: signed in (401), organization visible (404),
  // role (403), and only then the body (400). The body is refused for a plan that cannot be
  // bought, an unknown plan, a missing plan or an extra field such as a price.
  const Case cases[] = {
      {"admin", "GET", billing, {}, 200},
      {"manager", "GET", billing, {}, 200},
      {"contributor", "GET", billing, {}, 200},
      {"member", "GET", billing, {}, 200},
      {"viewer", "GET", billing, {}, 200},
      {"non-member", "GET", billing, {}, 404},
      {"signed out", "GET", billing, {}, 401},
      {"admin", "GET", "/api/organizations/nada/billing", {}, 404},
      {"admin", "POST", checkout, ministerio, 200},
      {"manager", "POST", checkout, ministerio, 403},
      {"contributor", "POST", checkout, ministerio, 403},
      {"member", "POST", checkout, ministerio, 403},
      {"viewer", "POST", checkout, ministerio, 403},
      {"non-member", "POST", checkout, ministerio, 404},
      {"signed out", "POST", checkout, ministerio, 401},
      {"admin", "POST", "/api/organizations/nada/billing/checkout", ministerio, 404},
      {"admin", "POST", checkout, R"({"plan":"inicio"})", 400},
      {"admin", "POST", checkout, R"({"plan":"oro"})", 400},
      {"admin", "POST", checkout, R"({})", 400},
      {"admin", "POST", checkout, R"({"plan":"seminario","price":1})", 400},
      {"manager", "POST", checkout, R"({"plan":"oro"})", 403},  // refused before the body is looked at
  };
  // Expectations do not stop the loop, so one run reports every wrong row. A misspelt role label
  // throws from tokens.at instead of passing as signed out.
  for (const auto& c : cases) {
    const auto answer = demo.call(c.method, c.target, tokens.at(c.who), c.body);
    EXPECT_EQ(answer.status, c.status) << c.who << " " << c.method << " " << c.target << ": " << answer.body;
    if (answer.status >= 400) {
      EXPECT_FALSE(answer.error().empty()) << c.who;
    }
  }
  const auto forbidden = demo.call("POST", checkout, tokens.at("manager"), ministerio);
  EXPECT_EQ(forbidden.error(), "No tienes permiso para realizar esta acción");
  // Starting checkouts left the subscription untouched.
  EXPECT_TRUE(demo.call("GET", billing, tokens.at("viewer")).json().at("data").is_null());
}

// Takes three checkouts through one organization: the first is confirmed, the second upgrades the
// plan, and the third expires unpaid. The audit check at the end expects exactly two plan changes
// in that order, so another confirmed checkout added in between must also be added there.
TEST_P(BillingCalls, SandboxCheckoutFromStartToActivePlan) {
  // Behind a proxy, as a public deployment runs: the payer's address is the one the proxy forwards.
  DemoServer demo(GetParam(), {{"ORVANTA_TRUSTED_PROXIES", "127.0.0.1, ::1"}});
  const std::string ana = demo.login(demo_email("ana"));
  const std::string church = church_id(demo, ana);
  const std::string billing = "/api/organizations/" + church + "/billing";
  const std::string base = demo.base_url();
  EXPECT_TRUE(demo.call("GET", billing, ana).json().at("data").is_null()) << "never subscribed";

  // Asked from the desktop shell: the payer returns to the shell's billing screen.
  const auto started =
      demo.call("POST", billing + "/checkout", ana, R"({"plan":"ministerio"})", {{"origin", "orvanta://localhost"}});
  ASSERT_EQ(started.status, 200) << started.body;
  const std::string url = text(started.json().at("data"), "url");
  // Removing the fixed part of the address leaves the bare session id, which is needed again at
  // the end to search the log for it.
  const std::string page_path = path_of(url, base + "/billing/checkout/");
  const std::string page = "/billing/checkout/" + page_path;
  EXPECT_GE(page_path.size(), 40u) << "a long random session id";

  const auto shown = demo.call("GET", page, "");
  ASSERT_EQ(shown.status, 200) << shown.body;
  EXPECT_EQ(shown.headers.at("content-type"), "text/html; charset=utf-8");
  EXPECT_EQ(shown.headers.at("cache-control"), "no-store");
  for (const char* expected : {"Iglesia Comunidad de Gracia", "Ministerio", "$299/mes", "Confirmar pago de prueba",
                               ">Cancelar</a>", "orvanta://localhost/organizations/"})
    EXPECT_NE(shown.body.find(expected), std::string::npos) << expected;
  EXPECT_EQ(shown.body.find("<input"), std::string::npos) << "no card fields";

  // A page of another site cannot confirm it.
  EXPECT_EQ(demo.call("POST", page, "", std::string(), {{"origin", "https://evil.example"}}).status, 403);

  // The refused attempt from another site did not use up the session, since the same page can now
  // be confirmed from the server's own origin. The forwarded address counts because the test
  // connects from an address listed as a trusted proxy; it reappears in the audit entry.
  const auto confirmed =
      demo.call("POST", page, "", std::string(), {{"origin", base}, {"X-Forwarded-For", "198.51.100.7"}});
  // A 303 makes the browser continue with a GET, so reloading the screen it lands on does not send
  // the confirmation again.
  ASSERT_EQ(confirmed.status, 303) << confirmed.body;
  EXPECT_EQ(confirmed.headers.at("location"), "orvanta://localhost/organizations/" + church + "/billing");

  // Read by a viewer, not by the admin who paid, to show that the plan belongs to the
  // organization.
  const auto subscription = demo.call("GET", billing, demo.login(demo_email("elena"))).json().at("data");
  EXPECT_EQ(text(subscription, "plan"), "ministerio");
  EXPECT_EQ(text(subscription, "status"), "active");
  const auto remaining = seconds_until(text(subscription, "currentPeriodEnd"));
  // Thirty days are 2,592,000 seconds. Time only runs down after the confirmation, so the upper
  // bound is exact, while the lower one allows up to two minutes for a slow run.
  EXPECT_GT(remaining, 30 * 24 * 3600 - 120);
  EXPECT_LE(remaining, 30 * 24 * 3600);

  // Used once only.
  EXPECT_EQ(demo.call("POST", page, "", std::string(), {{"origin", base}}).status, 409);
  // A used session answers 409 even to a plain view, while an id that never existed answers 404
  // below. Used sessions must therefore stay on record.
  EXPECT_EQ(demo.call("GET", page, "").status, 409);
  EXPECT_EQ(demo.call("GET", "/billing/checkout/desconocida", "").status, 404);
  EXPECT_EQ(demo.call("POST", "/billing/checkout/desconocida", "", std::string(), {{"origin", base}}).status, 404);

  // Asked without an Origin (or from the browser edition on this server): back to this server.
  const auto second = demo.call("POST", billing + "/checkout", ana, R"({"plan":"institucion"})");
  ASSERT_EQ(second.status, 200) << second.body;
  const std::string second_page = path_of(text(second.json().at("data"), "url"), base);
  // No forwarded address is sent this time, so the audit entry falls back to the address of the
  // connection itself.
  const auto upgraded = demo.call("POST", second_page, "", std::string(), {{"origin", base}});
  ASSERT_EQ(upgraded.status, 303);
  EXPECT_EQ(upgraded.headers.at("location"), base + "/organizations/" + church + "/billing");
  // The second checkout replaces the plan that was already active; the first need not be cancelled
  // beforehand.
  EXPECT_EQ(text(demo.call("GET", billing, ana).json().at("data"), "plan"), "institucion");

  // An hour later a session is gone.
  const auto third = demo.call("POST", billing + "/checkout", ana, R"({"plan":"seminario"})", {{"origin", base}});
  const std::string third_page = path_of(text(third.json().at("data"), "url"), base);
  // Moves the expiry to just before the present instead of waiting an hour. The column holds
  // milliseconds: a clock at 1,000 seconds gives 999,999. The condition on used_at spares the two
  // sessions already confirmed.
  demo.database.db().execute("UPDATE billing_checkout_sessions SET expires_at = $1 WHERE used_at IS NULL",
                             {static_cast<std::int64_t>(std::time(nullptr)) * 1000 - 1});
  // An expired session answers like an unknown one, with 404 and not 409, and confirming it must
  // leave the plan as it was.
  EXPECT_EQ(demo.call("GET", third_page, "").status, 404);
  EXPECT_EQ(demo.call("POST", third_page, "", std::string(), {{"origin", base}}).status, 404);
  EXPECT_EQ(text(demo.call("GET", billing, ana).json().at("data"), "plan"), "institucion");

  // Each plan change is audited as made by the admin who started its checkout.
  const auto audited = demo.database.db().execute(
      "SELECT u.email, a.organization_id, a.details, a.ip_address FROM audit_entries a JOIN users u ON u.id = a.user_id"
      " WHERE a.action = 'billing.plan_changed' ORDER BY a.id");
  // Three checkouts were started but only two confirmed, so starting one leaves no entry of this
  // kind. The test stops on any other count because the rows are indexed below.
  ASSERT_EQ(audited.rows.size(), 2u);
  // The payer's address: the one the proxy forwarded, else the peer's own.
  const std::vector<std::string> addresses{"198.51.100.7", "127.0.0.1"};
  // The query orders by entry id, so row i belongs to the i-th confirmation and to the i-th
  // address.
  for (std::size_t i = 0; i < audited.rows.size(); ++i) {
    const auto& row = audited.rows[i];
    // The confirming requests carried no sign-in, so the name must come from the checkout session,
    // which remembers who started it.
    EXPECT_EQ(row.text(0), demo_email("ana"));
    EXPECT_EQ(row.text(1), church);
    EXPECT_EQ(row.text(3), addresses[i]);
  }
  // The text is compared exactly, so the order of the keys matters too. The first change starts
  // from null because the church had never subscribed; the second starts from the plan set by the
  // first.
  EXPECT_EQ(audited.rows[0].text(2), R"({"from":null,"to":"ministerio","provider":"sandbox"})");
  EXPECT_EQ(audited.rows[1].text(2), R"({"from":"ministerio","to":"institucion","provider":"sandbox"})");

  // The session id is the credential: the access log shows the route, never the id.
  // The output is read as it arrives: wait for the line before reading the whole log.
  EXPECT_TRUE(demo.server->wait_for_output("POST /billing/checkout/{sessionId} 303"));
  // Searches for the bare id and not the full path, so it would be found in whatever form it was
  // logged.
  EXPECT_EQ(demo.server->output().find(page_path), std::string::npos);
}

// Covers both directions of the provider's protocol: the request the server sends to open a
// checkout, and the signed notices it receives afterwards. The plan may change only through a
// notice, never because a checkout was started.
TEST_P(BillingCalls, StripeCheckoutAndSignedEventNotices) {
  // The test process signs notices itself, so it prepares the crypto library before computing any
  // signature.
  crypto::initialise();
  testing::FakeApi provider;
  const std::string secret_key = "sk_test_clave_secreta_123";
  const std::string webhook_secret = "whsec_secreto_de_prueba";
  DemoServer demo(GetParam(), {{"ORVANTA_BILLING_PROVIDER", "stripe"},
                               {"ORVANTA_BILLING_API_URL", provider.url()},
                               {"ORVANTA_BILLING_SECRET_KEY", secret_key},
                               {"ORVANTA_BILLING_WEBHOOK_SECRET", webhook_secret},
                               {"ORVANTA_BILLING_PRICES", "ministerio=price_m,seminario=price_s,institucion=price_i"}});
  const std::string ana = demo.login(demo_email("ana"));
  const std::string church = church_id(demo, ana);
  const std::string billing = "/api/organizations/" + church + "/billing";

  // The reply has to be in place before the checkout call, because the server contacts the
  // provider while handling it.
  provider.answer(200, R"({"id":"cs_test_1","url":"https://checkout.example.test/c/pay/cs_test_1"})");
  const auto started =
      demo.call("POST", billing + "/checkout", ana, R"({"plan":"seminario"})", {{"origin", "orvanta://localhost"}});
  ASSERT_EQ(started.status, 200) << started.body;
  EXPECT_EQ(text(started.json().at("data"), "url"), "https://checkout.example.test/c/pay/cs_test_1");
  const auto sent = provider.received();
  // One checkout must cause exactly one request, and the checks below index it.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].target(), "/v1/checkout/sessions");
  EXPECT_EQ(sent[0][bhttp::field::authorization], "Bearer " + secret_key);
  const std::string form = sent[0].body();
  // The expected pieces are form-encoded: %5B and %5D are square brackets, %3A a colon, %2F a
  // slash and %40 an at sign. The second piece thus reads line_items[0][price]=price_s. The
  // organization id goes along as metadata, the same field in which the notice below carries it.
  for (const std::string& expected : std::vector<std::string>{
           "mode=subscription", "line_items%5B0%5D%5Bprice%5D=price_s", "metadata%5Borganization_id%5D=" + church,
           "success_url=orvanta%3A%2F%2Flocalhost%2Forganizations%2F" + church + "%2Fbilling",
           "customer_email=ana%40demo.orvanta.test"})
    EXPECT_NE(form.find(expected), std::string::npos) << expected << " in " << form;

  // The provider failing is reported, not passed off as a checkout.
  provider.answer(500, R"({"error":{"message":"boom"}})");
  // 502 tells the caller that the failure lies with the service behind this server and not with
  // the request.
  const auto failed = demo.call("POST", billing + "/checkout", ana, R"({"plan":"ministerio"})");
  EXPECT_EQ(failed.status, 502);
  EXPECT_FALSE(failed.error().empty());
  // The sandbox page does not exist in this mode.
  EXPECT_EQ(demo.call("GET", "/billing/checkout/cualquiera", "").status, 404);

  // Sends a notice without any sign-in, as the provider would, so the signature is its only proof
  // of origin. The signature is optional so that a notice lacking the header can be tried as well.
  auto notice = [&](const std::string& payload, std::optional<std::string> signature) {
    testing::HeaderList headers;
    if (signature) headers.emplace_back("stripe-signature", *signature);
    return demo.call("POST", "/api/billing/webhook", "", payload, headers);
  };
  // Signs the time and the body joined by a dot. For time 100 and body {} the signed text is
  // "100.{}", and the header reads "t=100,v1=" followed by the hex digest. Covering the time
  // prevents an old notice from being given a new date.
  auto signed_by = [](const std::string& secret, std::int64_t t, const std::string& payload) {
    return "t=" + std::to_string(t) + ",v1=" + crypto::hmac_sha256_hex(secret, std::to_string(t) + "." + payload);
  };
  const std::int64_t now = std::time(nullptr);
  // This notice is what ties the subscription id to the church and its plan. It gives no period
  // end, which is why that field is still null once the notice has been accepted.
  const std::string completed =
      json::serialize(json::object{{"id", "evt_1"},
                                   {"type", "checkout.session.completed"},
                                   {"data",
                                    {{"object",
                                      {{"mode", "subscription"},
                                       {"payment_status", "paid"},
                                       {"client_reference_id", church},
                                       {"subscription", "sub_1"},
                                       {"customer", "cus_1"},
                                       {"metadata", {{"organization_id", church}, {"plan", "seminario"}}}}}}}});

  // Refused notices change nothing.
  EXPECT_EQ(notice(completed, std::nullopt).status, 400);
  // Each refusal has one cause: another secret, a stamp an hour old, a signature that is not a
  // digest, and finally a valid signature that belongs to a different body.
  EXPECT_EQ(notice(completed, signed_by("whsec_otro", now, completed)).status, 400);
  EXPECT_EQ(notice(completed, signed_by(webhook_secret, now - 3600, completed)).status, 400);
  EXPECT_EQ(notice(completed, "t=" + std::to_string(now) + ",v1=nada").status, 400);
  EXPECT_EQ(notice(R"({"type":"checkout.session.completed"})", signed_by(webhook_secret, now, completed)).status, 400);
  EXPECT_TRUE(demo.call("GET", billing, ana).json().at("data").is_null());

  // The same body passes once its signature is right. The refused attempts must therefore not have
  // recorded its event id, or this one would be dropped as a repeat.
  const auto accepted = notice(completed, signed_by(webhook_secret, now, completed));
  ASSERT_EQ(accepted.status, 200) << accepted.body;
  auto subscription = demo.call("GET", billing, ana).json().at("data");
  EXPECT_EQ(text(subscription, "plan"), "seminario");
  EXPECT_EQ(text(subscription, "status"), "active");
  EXPECT_TRUE(subscription.at("currentPeriodEnd").is_null());

  // A later notice names only the subscription; the period comes with it.
  const std::int64_t period_end = now + 30 * 24 * 3600;
  // Carries no organization id, so the church has to be found through "sub_1", stored from the
  // previous notice. The period end is given in Unix seconds on the subscription's item, and the
  // billing call returns it as a date-time.
  const std::string updated = json::serialize(json::object{
      {"id", "evt_2"},
      {"type", "customer.subscription.updated"},
      {"data",
       {{"object",
         {{"id", "sub_1"},
          {"status", "past_due"},
          {"items",
           {{"data", json::array{{{"price", {{"id", "price_s"}}}, {"current_period_end", period_end}}}}}}}}}}});
  ASSERT_EQ(notice(updated, signed_by(webhook_secret, now, updated)).status, 200);
  subscription = demo.call("GET", billing, ana).json().at("data");
  EXPECT_EQ(text(subscription, "status"), "past_due");
  const auto remaining = seconds_until(text(subscription, "currentPeriodEnd"));
  // The end was computed from the clock reading taken earlier in the test, so the remaining time
  // is slightly under 2,592,000 seconds; 120 seconds of tolerance cover the calls in between.
  EXPECT_NEAR(static_cast<double>(remaining), 30.0 * 24 * 3600, 120.0);

  // Notices of other kinds, or for organizations unknown here, are acknowledged and ignored.
  const std::string other = R"({"id":"evt_3","type":"invoice.paid","data":{"object":{"id":"in_1"}}})";
  // Ignored notices still answer 200, because the provider sends a notice again when it gets an
  // error.
  EXPECT_EQ(notice(other, signed_by(webhook_secret, now, other)).status, 200);
  const std::string stranger =
      R"({"id":"evt_4","type":"customer.subscription.deleted","data":{"object":{"id":"sub_9","status":"canceled"}}})";
  EXPECT_EQ(notice(stranger, signed_by(webhook_secret, now, stranger)).status, 200);
  // The stranger's cancellation named another subscription, so the church's status must be the one
  // set before.
  EXPECT_EQ(text(demo.call("GET", billing, ana).json().at("data"), "status"), "past_due");

  // Read at the end, after both secrets have been used: the key for the provider's API and the
  // other one for checking notices.
  const std::string log = demo.server->output();
  for (const auto& secret : {secret_key, webhook_secret})
    EXPECT_EQ(log.find(secret), std::string::npos) << "the log holds a secret";
}

// Two rules are tested through the visible status: a notice made earlier than the last one applied
// is ignored, and an event id is applied once. Statuses alternate between active and canceled so
// that a wrongly applied notice shows up as a change.
TEST_P(BillingCalls, StripeNoticesApplyOnceAndNeverOverALaterOne) {
  crypto::initialise();
  testing::FakeApi provider;
  const std::string webhook_secret = "whsec_secreto_de_prueba";
  DemoServer demo(GetParam(), {{"ORVANTA_BILLING_PROVIDER", "stripe"},
                               {"ORVANTA_BILLING_API_URL", provider.url()},
                               {"ORVANTA_BILLING_SECRET_KEY", "sk_test_1"},
                               {"ORVANTA_BILLING_WEBHOOK_SECRET", webhook_secret},
                               {"ORVANTA_BILLING_PRICES", "ministerio=price_m,seminario=price_s,institucion=price_i"}});
  const std::string ana = demo.login(demo_email("ana"));
  const std::string church = church_id(demo, ana);
  const std::string billing = "/api/organizations/" + church + "/billing";
  // Signatures always use this present time, so none is refused as stale. The creation time inside
  // the event varies separately, and it alone decides the order.
  const std::int64_t now = std::time(nullptr);
  // A notice as the provider signs it now; `created` is when the provider made it (absent: nullopt).
  auto send = [&](const std::string& id, const std::string& type, std::optional<std::int64_t> created,
                  json::object object) {
    json::object event{{"id", id}, {"type", type}, {"data", {{"object", std::move(object)}}}};
    if (created) event["created"] = *created;
    // Serialised once, and the same string is both signed and sent, since the signature covers the
    // exact bytes.
    const std::string payload = json::serialize(event);
    const std::string signature = "t=" + std::to_string(now) +
                                  ",v1=" + crypto::hmac_sha256_hex(webhook_secret, std::to_string(now) + "." + payload);
    // The answer is 200 whether a notice was applied or ignored, so only the status read
    // afterwards tells the two apart.
    const auto answer = demo.call("POST", "/api/billing/webhook", "", payload, {{"stripe-signature", signature}});
    EXPECT_EQ(answer.status, 200) << id << ": " << answer.body;
  };
  auto status = [&] { return text(demo.call("GET", billing, ana).json().at("data"), "status"); };
  const json::object completed{{"mode", "subscription"},
                               {"payment_status", "paid"},
                               {"client_reference_id", church},
                               {"subscription", "sub_1"},
                               {"metadata", {{"organization_id", church}, {"plan", "seminario"}}}};
  // This object and the next differ only in status and name the subscription alone, so the church
  // is known only through the completed checkout sent first.
  const json::object active{{"id", "sub_1"}, {"status", "active"}};
  const json::object cancelled{{"id", "sub_1"}, {"status", "canceled"}};

  // Out of order: the update made before the cancellation arrives after it and is ignored.
  send("evt_1", "checkout.session.completed", now - 100, completed);
  EXPECT_EQ(status(), "active");
  send("evt_3", "customer.subscription.deleted", now - 10, cancelled);
  EXPECT_EQ(status(), "canceled");
  // Arrival order is evt_1, evt_3, evt_2, with creation times of 100, 10 and 50 seconds ago. Fifty
  // seconds ago is before the cancellation at ten, so evt_2 must not apply, while evt_4 from five
  // seconds ago must.
  send("evt_2", "customer.subscription.updated", now - 50, active);
  EXPECT_EQ(status(), "canceled") << "a late notice reactivated a cancelled plan";
  // A later one still applies.
  send("evt_4", "customer.subscription.updated", now - 5, active);
  EXPECT_EQ(status(), "active");

  // A notice seen before is ignored, even one that carries no time to order it by.
  send("evt_5", "customer.subscription.deleted", std::nullopt, cancelled);
  // Without a creation time there is nothing to compare, so a notice with a new id is applied as
  // it arrives.
  EXPECT_EQ(status(), "canceled");
  send("evt_6", "customer.subscription.updated", std::nullopt, active);
  EXPECT_EQ(status(), "active");
  // evt_6 made the plan active in between, so applying evt_5 again would visibly turn it back to
  // canceled. Only its id can give it away.
  send("evt_5", "customer.subscription.deleted", std::nullopt, cancelled);
  EXPECT_EQ(status(), "active") << "a replayed notice was applied again";
  // The unchanged status does not say why the notice was dropped; the log line confirms it was for
  // being repeated.
  EXPECT_TRUE(demo.server->wait_for_output("billing: event notice ignored (repeated)"));
}

// Runs each test above once per backend, so the billing rules are checked against the SQL of both
// databases.
INSTANTIATE_TEST_SUITE_P(Backends, BillingCalls, testing::all_backends(), testing::BackendName());

}  // namespace
}  // namespace orvanta
