#pragma once
#include <cstdint>

#include "audit/log.hpp"
#include "billing/store.hpp"
#include "db/database.hpp"

namespace orvanta::billing {

// Stores a subscription change, as record_subscription does, and when it gives the organization
// another plan, the audit entry of that change by `actor`, in the same transaction.
bool apply_subscription_change(db::Session& s, const SubscriptionChange& change, const audit::Actor& actor,
                               std::int64_t now);

}  // namespace orvanta::billing
