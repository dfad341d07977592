#pragma once
#include <boost/json/value.hpp>
#include <map>
#include <optional>
#include <string>

#include "billing/store.hpp"

namespace orvanta::billing {

// The subscription change an event carries: a completed checkout, or a subscription created,
// updated or deleted. Other events, and ones that name no organization or subscription, give
// nullopt (they are acknowledged and ignored). The change carries the event's time.
std::optional<SubscriptionChange> subscription_change_from_event(
    const boost::json::value& event, const std::map<std::string, std::string, std::less<>>& prices);

// The event's id, by which repeats are recognised; nullopt when it has none.
std::optional<std::string> event_id(const boost::json::value& event);

}  // namespace orvanta::billing
