/*
 * Plugs billing into the server: its tables, the checkout provider picked from the configuration,
 * and two signed-in routes under an organization. Reading the subscription takes membership,
 * starting a checkout takes the admin role. A checkout request passes through the role check, the
 * plan lookup and the choice of return address before the provider is asked for the URL the client
 * should open. The subscription itself is not written here; for the sandbox that happens when its
 * page is confirmed.
 */
#include "billing/module.hpp"

#include <memory>

#include "billing/return_address.hpp"
#include "billing/sandbox.hpp"
#include "billing/stripe.hpp"
#include "billing/subscriptions.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "organizations/membership.hpp"

namespace orvanta::billing {
namespace {

using organizations::Role;

// organization_id as primary key allows one subscription per organization, and the ON CONFLICT in
// record_subscription depends on that key. A checkout session goes away with its organization but
// outlives its creator, whose column becomes NULL. used_at stays NULL until the payment is
// confirmed.
const char* const kSchema = R"sql(
CREATE TABLE billing_subscriptions (
  organization_id TEXT PRIMARY KEY REFERENCES organizations (id) ON DELETE CASCADE,
  plan TEXT NOT NULL,
  status TEXT NOT NULL,
  current_period_end BIGINT,
  provider TEXT NOT NULL,
  provider_customer_id TEXT,
  provider_subscription_id TEXT,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE INDEX billing_subscriptions_provider ON billing_subscriptions (provider, provider_subscription_id);
CREATE TABLE billing_checkout_sessions (
  token_hash TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  plan TEXT NOT NULL,
  return_address TEXT NOT NULL,
  created_by TEXT REFERENCES users (id) ON DELETE SET NULL,
  created_at BIGINT NOT NULL,
  expires_at BIGINT NOT NULL,
  used_at BIGINT
);
CREATE INDEX billing_checkout_sessions_organization ON billing_checkout_sessions (organization_id);
)sql";

using http::signed_in;

std::shared_ptr<CheckoutProvider> make_provider(app::Services& services) {
  if (services.config.billing.provider == "stripe")
    return std::make_shared<StripeProvider>(services.db, services.config.billing);
  // The lambda reads public_url each time a checkout starts instead of copying it now. It holds a
  // reference, so services must outlive the provider.
  return std::make_shared<SandboxProvider>(services.db, [&services] { return services.public_url; });
}

void install(http::Router& router, app::Services& services) {
  auto provider = make_provider(services);
  provider->add_routes(router);
  // The sandbox's route handlers capture a bare this, so the provider has to be kept alive for as
  // long as the router can call them.
  services.keep_alive.push_back(provider);

  router.add(
      "GET", "/api/organizations/{orgId}/billing",
      [&db = services.db](http::Context& c) {
        const std::string& organization_id = c.params.text("orgId");
        // The membership check and the read share one transaction. An organization without a
        // subscription gives null data, not an error.
        auto subscription = db.transaction([&](db::Session& s) {
          organizations::require_member(s, organization_id, c.user().user_id);
          return find_subscription(s, organization_id);
        });
        return http::data_response(subscription_json(subscription));
      },
      signed_in());

  router.add(
      "POST", "/api/organizations/{orgId}/billing/checkout",
      [&services, provider](http::Context& c) {
        const std::string& organization_id = c.params.text("orgId");
        // The result isn't looked at, so a refusal has to leave as an exception. It comes before
        // the body is read, which means a non-admin learns nothing about the plan sent.
        services.db.transaction(
            [&](db::Session& s) { organizations::require_member(s, organization_id, c.user().user_id, Role::admin); });
        http::JsonFields body(c.request.body, {"plan"});
        // The free plan gets the same 400 as an unknown one, because find_paid_plan returns
        // nullopt for both.
        const auto plan = find_paid_plan(body.text("plan").value_or(""));
        if (!plan) throw http::HttpError(400, "Elige un plan de pago válido: ministerio, seminario o institucion");
        const auto origin = return_origin(c.request.header("origin"), http::origin_of(services.public_url));
        const auto email = services.db.execute("SELECT email FROM users WHERE id = $1", {c.user().user_id});
        // The return address is fixed here, when the checkout starts, from an origin that
        // return_origin has accepted. A user row that isn't found gives an empty email instead of
        // an error.
        const CheckoutRequest request{organization_id, *plan, return_address(origin, organization_id), c.user().user_id,
                                      email.empty() ? "" : email.one().text(0)};
        return http::data_response(boost::json::object{{"url", provider->start_checkout(request)}});
      },
      signed_in());
}

}  // namespace

app::Module module() { return {"billing", {{"billing/001-subscriptions", kSchema, std::nullopt}}, install, {}}; }

}  // namespace orvanta::billing
