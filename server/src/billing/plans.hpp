#pragma once
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvanta::billing {

// The organization plans, as the client shows them. "inicio" is free and needs no checkout.
struct Plan {
  std::string_view value;
  std::string_view name;
  std::string_view price_text;
  bool paid;
};

std::span<const Plan> plans();
std::optional<Plan> find_plan(std::string_view value);
// A plan that can be bought; nullopt for the free plan and unknown values.
std::optional<Plan> find_paid_plan(std::string_view value);

// The provider's price id of every paid plan; throws ConfigError naming the first missing one
// or an entry for a plan that does not exist.
std::map<std::string, std::string, std::less<>> price_ids(const std::map<std::string, std::string>& configured);

// The plan whose price id this is (events name prices, not plans).
std::optional<std::string> plan_of_price(const std::map<std::string, std::string, std::less<>>& prices,
                                         std::string_view price_id);

// Subscription states the client knows. A provider's other states map onto them.
std::string subscription_status(std::string_view provider_status);

}  // namespace orvanta::billing
