/*
 * Holds the fixed table of plans and translates between plan values, configured price ids and
 * provider statuses. price_ids validates the configuration and builds the map that plan_of_price
 * later searches in reverse.
 */
#include "billing/plans.hpp"

#include <array>

#include "config.hpp"

namespace orvanta::billing {
namespace {

// Every lookup here goes by value, the first column, and the paid flag decides whether a plan
// needs a price id. Adding a paid plan therefore makes price_ids demand a price for it.
constexpr std::array<Plan, 4> kPlans{{
    {"inicio", "Inicio", "Gratis", false},
    {"ministerio", "Ministerio", "$299/mes", true},
    {"seminario", "Seminario", "$799/mes", true},
    {"institucion", "Institución", "$1,499/mes", true},
}};

}  // namespace

std::span<const Plan> plans() { return kPlans; }

std::optional<Plan> find_plan(std::string_view value) {
  for (const auto& plan : kPlans)
    if (plan.value == value) return plan;
  return std::nullopt;
}

std::optional<Plan> find_paid_plan(std::string_view value) {
  auto plan = find_plan(value);
  if (!plan || !plan->paid) return std::nullopt;
  return plan;
}

std::map<std::string, std::string, std::less<>> price_ids(const std::map<std::string, std::string>& configured) {
  // Entries are checked first, so a misspelt plan is reported under its own name and not as a
  // missing price. An entry for the free "inicio" is refused too.
  for (const auto& [plan, price] : configured)
    if (!find_paid_plan(plan)) throw ConfigError("ORVANTA_BILLING_PRICES nombra un plan de pago desconocido: " + plan);
  std::map<std::string, std::string, std::less<>> prices;
  for (const auto& plan : kPlans) {
    if (!plan.paid) continue;
    const auto found = configured.find(std::string(plan.value));
    if (found == configured.end())
      throw ConfigError("ORVANTA_BILLING_PRICES no tiene el precio del plan " + std::string(plan.value));
    prices.emplace(plan.value, found->second);
  }
  return prices;
}

// The map is ordered by plan value, so if two plans shared a price id the alphabetically first
// would be returned.
std::optional<std::string> plan_of_price(const std::map<std::string, std::string, std::less<>>& prices,
                                         std::string_view price_id) {
  for (const auto& [plan, price] : prices)
    if (price == price_id) return plan;
  return std::nullopt;
}

// "unpaid" becomes "past_due" and "incomplete_expired" becomes "canceled"; a status outside both
// lists passes through unchanged.
std::string subscription_status(std::string_view provider_status) {
  for (const std::string_view known : {"active", "trialing", "past_due", "canceled", "incomplete"})
    if (provider_status == known) return std::string(known);
  if (provider_status == "unpaid") return "past_due";
  if (provider_status == "incomplete_expired") return "canceled";
  return std::string(provider_status);
}

}  // namespace orvanta::billing
