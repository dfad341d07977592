/*
 * Stores a subscription change and audits it only when the plan differs from the one held before.
 */
#include "billing/plan_changes.hpp"

namespace orvanta::billing {

bool apply_subscription_change(db::Session& s, const SubscriptionChange& change, const audit::Actor& actor,
                               std::int64_t now) {
  // Read before the write, which overwrites the old plan; the comparison and the audit's "from"
  // both need it.
  const auto before = find_subscription(s, change.organization_id);
  // A refused change, such as a stale notice, leaves no audit entry.
  if (!record_subscription(s, change, now)) return false;
  if (change.plan && (!before || before->plan != *change.plan))
    audit::record(s, actor,
                  {"billing.plan_changed",
                   change.organization_id,
                   "subscription",
                   change.organization_id,
                   {{"from", before ? boost::json::value(before->plan) : boost::json::value(nullptr)},
                    {"to", *change.plan},
                    {"provider", change.provider}}},
                  now);
  return true;
}

}  // namespace orvanta::billing
