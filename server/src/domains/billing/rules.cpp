/*
 * Holds the billing decisions that need no database: which plans can be bought, how plans and
 * provider prices match, how provider states are named here and where a payer returns. The
 * functions work on their arguments and the fixed plan catalogue, keeping no state.
 */
#include "billing/rules.hpp"

#include <algorithm>

#include "core/settings.hpp"
#include "http/origin_policy.hpp"

namespace orvanta::billing {

std::span<const Plan> plans() { return contract::kPlans; }

std::optional<Plan> find_plan(std::string_view value) {
  for (const auto& plan : contract::kPlans)
    if (plan.value == value) return plan;
  return std::nullopt;
}

std::optional<Plan> find_paid_plan(std::string_view value) {
  auto plan = find_plan(value);
  if (!plan || !plan->paid) return std::nullopt;
  return plan;
}

std::map<std::string, std::string, std::less<>> price_ids(const std::map<std::string, std::string>& configured) {
  // Entries are checked before gaps, so a misspelled plan is reported by its own name and not as a
  // missing price. The free plan is rejected here too, since it cannot be bought.
  for (const auto& [plan, price] : configured)
    if (!find_paid_plan(plan)) throw ConfigError("ORVANTA_BILLING_PRICES nombra un plan de pago desconocido: " + plan);
  std::map<std::string, std::string, std::less<>> prices;
  // Walking the catalogue makes the result complete: each paid plan has a price, or the first one
  // lacking it throws.
  for (const auto& plan : contract::kPlans) {
    if (!plan.paid) continue;
    const auto found = configured.find(std::string(plan.value));
    if (found == configured.end())
      throw ConfigError("ORVANTA_BILLING_PRICES no tiene el precio del plan " + std::string(plan.value));
    prices.emplace(plan.value, found->second);
  }
  return prices;
}

// Linear search by value, the reverse of the map's key. If two plans share a price id, the first
// in key order is returned.
std::optional<std::string> plan_of_price(const std::map<std::string, std::string, std::less<>>& prices,
                                         std::string_view price_id) {
  for (const auto& [plan, price] : prices)
    if (price == price_id) return plan;
  return std::nullopt;
}

std::string subscription_status(std::string_view provider_status) {
  const auto& known = contract::kSubscriptionStatuses;
  // A state in the client's list is kept before any mapping is tried; otherwise "unpaid" becomes
  // "past_due", for example.
  if (std::find(known.begin(), known.end(), provider_status) != known.end()) return std::string(provider_status);
  if (provider_status == "unpaid") return "past_due";
  if (provider_status == "incomplete_expired") return "canceled";
  return std::string(provider_status);
}

std::string return_origin(std::optional<std::string_view> request_origin, std::string_view server_origin) {
  // Whole-string comparison, so an origin that merely begins with an accepted one falls back to
  // the server's.
  if (request_origin && (*request_origin == http::kShellOrigin || *request_origin == server_origin))
    return std::string(*request_origin);
  return std::string(server_origin);
}

// For organization 42 the path is /organizations/42/billing. The origin must come without a
// trailing slash, or the address would hold two.
std::string return_address(std::string_view origin, std::string_view organization_id) {
  return std::string(origin) + "/organizations/" + std::string(organization_id) + "/billing";
}

}  // namespace orvanta::billing
