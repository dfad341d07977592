#pragma once
#include <boost/json/value.hpp>
#include <map>
#include <optional>
#include <string>

#include "billing/store.hpp"

namespace orvanta::billing {

// The subscription change an event carries: a completed checkout, or a subscription created,
// updated or deleted. Other events, and ones that name no organization or subscription, give
// nullopt (they are acknowledged and ignored).
std::optional<SubscriptionChange> subscription_change_from_event(
    const boost::json::value& event, const std::map<std::string, std::string, std::less<>>& prices);

}  // namespace orvanta::billing
