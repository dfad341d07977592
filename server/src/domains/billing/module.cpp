/*
 * Connects billing to the server: two SQL scripts for its tables and an install step that reads
 * the settings, builds one payment provider and registers the routes. The provider adds its own
 * pages first, then the organization calls are added around the same shared object. Because the
 * settings are read during install, a bad configuration throws there and not at the first
 * checkout.
 */
#include "billing/module.hpp"

#include <memory>

#include "billing/routes.hpp"
#include "billing/sandbox.hpp"
#include "billing/settings.hpp"
#include "billing/stripe.hpp"
#include "core/log.hpp"

namespace orvanta::billing {
namespace {

// The organization id is the primary key, so an organization has at most one subscription row; the
// upsert in record_subscription uses that key as its conflict target. A checkout session outlives
// the user who started it, with created_by set to null, but goes away with its organization.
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

std::shared_ptr<CheckoutProvider> make_provider(app::Services& services) {
  const bool loopback = services.config.public_address_is_loopback();
  auto settings = read_billing_settings(services.config.settings, loopback);
  if (settings.provider == "stripe") return std::make_shared<StripeProvider>(services.db, std::move(settings));
  if (!loopback)
    log::line(
        "WARNING billing: the sandbox provider is serving a public address; any organization admin can activate a "
        "paid plan without paying");
  // The address is read through the reference at each checkout, not copied here, so services must
  // outlive the provider.
  return std::make_shared<SandboxProvider>(services.db, [&services] { return services.public_url; });
}

void install(http::Router& router, app::Services& services) {
  auto provider = make_provider(services);
  provider->add_routes(router);
  // The sandbox's route handlers capture a bare `this`, so the provider has to stay alive as long
  // as they can run.
  services.keep_alive.push_back(provider);
  add_routes(router, services, provider);
}

}  // namespace

// Each provider notice is applied once, and never over a later one.
const char* const kNotices = R"sql(
ALTER TABLE billing_subscriptions ADD COLUMN last_notice_at BIGINT;
CREATE TABLE billing_notices (
  provider TEXT NOT NULL,
  notice_id TEXT NOT NULL,
  received_at BIGINT NOT NULL,
  PRIMARY KEY (provider, notice_id)
);
CREATE INDEX billing_notices_received ON billing_notices (received_at);
)sql";

// The second script alters a table that the first one creates, so their order matters.
app::Module module() {
  return {"billing",
          {{"billing/001-subscriptions", kSchema, std::nullopt}, {"billing/002-notices", kNotices, std::nullopt}},
          install,
          {}};
}

}  // namespace orvanta::billing
