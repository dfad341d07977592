#pragma once
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "contract/catalogue.hpp"

namespace orvanta::billing {

// The organization plans, as the client shows them; only paid ones go through checkout.
using Plan = contract::Plan;

std::span<const Plan> plans();
std::optional<Plan> find_plan(std::string_view value);
// A plan that can be bought; nullopt for the free plan and unknown values.
std::optional<Plan> find_paid_plan(std::string_view value);

inline constexpr const char* kNotAPaidPlan = "Elige un plan de pago válido: ministerio, seminario o institucion";

// The provider's price id of every paid plan; throws ConfigError naming the first missing one
// or an entry for a plan that does not exist.
std::map<std::string, std::string, std::less<>> price_ids(const std::map<std::string, std::string>& configured);

// The plan whose price id this is (events name prices, not plans).
std::optional<std::string> plan_of_price(const std::map<std::string, std::string, std::less<>>& prices,
                                         std::string_view price_id);

// Subscription states the client knows. A provider's other states map onto them.
std::string subscription_status(std::string_view provider_status);

// Where the payer comes back to after paying: the Origin of the checkout request when it is one
// of our own (this server's, or the desktop shell's), else this server's own origin. Nothing a
// request says can send the payer to another site.
std::string return_origin(std::optional<std::string_view> request_origin, std::string_view server_origin);

// The billing screen of the organization under that origin.
std::string return_address(std::string_view origin, std::string_view organization_id);

}  // namespace orvanta::billing
