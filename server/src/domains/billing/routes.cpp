/*
 * Serves the organization's billing calls: one reads the stored subscription, the other asks the
 * configured provider for a payment address. Both handlers sit behind an organization scope that
 * names the lowest role allowed. Checkout writes no subscription here; the client receives an
 * address to open, and the plan changes only once the provider's side confirms it.
 */
#include "billing/routes.hpp"

#include <boost/json/object.hpp>

#include "auth/public/users.hpp"
#include "billing/rules.hpp"
#include "billing/store.hpp"
#include "core/time.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "http/origin_policy.hpp"
#include "organizations/public/scope.hpp"

namespace orvanta::billing {
namespace {

using organizations::Role;

// {plan, status, currentPeriodEnd} or null.
boost::json::value subscription_json(const std::optional<Subscription>& subscription) {
  // An organization without a stored row answers null, not an object with a default plan.
  if (!subscription) return nullptr;
  boost::json::object object{{"plan", subscription->plan}, {"status", subscription->status}};
  // The key is present in both cases, so the client can tell an unknown end from a missing field.
  if (subscription->current_period_end)
    object["currentPeriodEnd"] = iso_time(*subscription->current_period_end);
  else
    object["currentPeriodEnd"] = nullptr;
  return object;
}

}  // namespace

void add_routes(http::Router& router, app::Services& services, std::shared_ptr<CheckoutProvider> provider) {
  router.add(
      "GET", "/api/organizations/{orgId}/billing",
      [&db = services.db](http::Context& c) {
        const auto subscription =
            db.read([&](db::Session& s) { return find_subscription(s, organizations::access(c).organization_id); });
        return http::data_response(subscription_json(subscription));
      },
      organizations::scoped(services.db, Role::viewer));

  // The handler holds its own shared pointer to the provider, while services is captured by
  // reference and must outlive the router.
  router.add(
      "POST", "/api/organizations/{orgId}/billing/checkout",
      [&services, provider](http::Context& c) {
        const std::string& organization_id = organizations::access(c).organization_id;
        http::JsonFields body(c.request.body, {"plan"});
        const auto plan = find_paid_plan(body.text("plan").value_or(""));
        // The free plan and unknown values end here alike, before any provider is called.
        if (!plan) throw http::HttpError(400, kNotAPaidPlan);
        // The request's Origin header only selects between accepted origins; its text is never
        // used unless it matches one.
        const auto origin = return_origin(c.request.header("origin"), http::origin_of(services.public_url));
        const auto user = services.db.read([&](db::Session& s) { return auth::find_user(s, c.user().user_id); });
        // A user who is no longer found gives an empty email, and the checkout still goes ahead.
        const CheckoutRequest request{organization_id, *plan, return_address(origin, organization_id), c.user().user_id,
                                      user ? user->email : ""};
        return http::data_response(boost::json::object{{"url", provider->start_checkout(request)}});
      },
      organizations::scoped(services.db, Role::admin));
}

}  // namespace orvanta::billing
