#pragma once
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "db/database.hpp"

namespace orvanta::billing {

// An organization's subscription as stored.
struct Subscription {
  std::string plan;
  std::string status;
  std::optional<std::int64_t> current_period_end;  // milliseconds since the epoch
};

// A change told by a provider (or the sandbox). Absent fields keep their stored value.
struct SubscriptionChange {
  std::string organization_id;
  std::optional<std::string> plan;
  std::string status;
  std::optional<std::int64_t> current_period_end;
  std::string provider;
  std::optional<std::string> provider_customer_id;
  std::optional<std::string> provider_subscription_id;
};

std::optional<Subscription> find_subscription(db::Session& s, const std::string& organization_id);
// {plan, status, currentPeriodEnd} or null.
boost::json::value subscription_json(const std::optional<Subscription>& subscription);
// Stores the change; false when the organization has no subscription yet and the change names no plan.
bool record_subscription(db::Session& s, const SubscriptionChange& change, std::int64_t now);
// The organization a provider's subscription belongs to, once it is known here.
std::optional<std::string> organization_of_provider_subscription(db::Session& s, const std::string& provider,
                                                                 const std::string& subscription_id);

}  // namespace orvanta::billing
