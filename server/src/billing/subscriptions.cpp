/*
 * Reads and writes the single subscription row of an organization and turns it into JSON for the
 * client. Changes go through record_subscription, which merges them into the row: status and
 * provider are overwritten, while an absent period end or provider id leaves the stored value
 * alone. The functions run on the caller's db::Session, so a change can share a transaction with
 * what caused it, as in the sandbox's confirmation.
 */
#include "billing/subscriptions.hpp"

#include <boost/json/object.hpp>

#include "community/iso_time.hpp"

namespace orvanta::billing {
namespace {

// Binds an absent value as SQL NULL, which the COALESCE calls below read as "keep what is stored".
db::Param optional_param(const std::optional<std::string>& text) {
  return text ? db::Param(*text) : db::Param(nullptr);
}

db::Param optional_param(const std::optional<std::int64_t>& number) {
  return number ? db::Param(*number) : db::Param(nullptr);
}

}  // namespace

std::optional<Subscription> find_subscription(db::Session& s, const std::string& organization_id) {
  const auto found =
      s.execute("SELECT plan, status, current_period_end FROM billing_subscriptions WHERE organization_id = $1",
                {organization_id});
  if (found.empty()) return std::nullopt;
  const auto& row = found.one();
  return Subscription{row.text(0), row.text(1), row.optional_integer(2)};
}

boost::json::value subscription_json(const std::optional<Subscription>& subscription) {
  if (!subscription) return nullptr;
  boost::json::object object{{"plan", subscription->plan}, {"status", subscription->status}};
  // The key is present in both cases, so the client sees an explicit null when there is no period
  // end.
  if (subscription->current_period_end)
    object["currentPeriodEnd"] = community::iso_time(*subscription->current_period_end);
  else
    object["currentPeriodEnd"] = nullptr;
  return object;
}

bool record_subscription(db::Session& s, const SubscriptionChange& change, std::int64_t now) {
  // Without a plan there is nothing to put in the NOT NULL plan column of a new row, so this
  // branch can only update an existing one.
  if (!change.plan) {
    // COALESCE takes its first non-NULL argument: with 2000 stored, a change without a period end
    // keeps 2000 and one with 3000 stores 3000. A change therefore can't clear a stored period end
    // or id.
    const auto updated = s.execute(
        "UPDATE billing_subscriptions SET status = $1, current_period_end = COALESCE($2, current_period_end),"
        " provider = $3, provider_customer_id = COALESCE($4, provider_customer_id),"
        " provider_subscription_id = COALESCE($5, provider_subscription_id), updated_at = $6"
        " WHERE organization_id = $7",
        {change.status, optional_param(change.current_period_end), change.provider,
         optional_param(change.provider_customer_id), optional_param(change.provider_subscription_id), now,
         change.organization_id});
    // organization_id is the primary key, so the count is 1 or 0, and 0 means the organization has
    // no subscription row yet.
    return updated.affected == 1;
  }
  // Inserts the first subscription or updates the existing row in one statement, so no separate
  // lookup is needed. $8 fills created_at and updated_at on insert; on conflict created_at isn't
  // in the SET list and keeps its first value. excluded is the row that would have been inserted,
  // so its NULLs fall back to the stored columns.
  s.execute(
      "INSERT INTO billing_subscriptions (organization_id, plan, status, current_period_end, provider,"
      " provider_customer_id, provider_subscription_id, created_at, updated_at)"
      " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $8)"
      " ON CONFLICT (organization_id) DO UPDATE SET plan = excluded.plan, status = excluded.status,"
      " current_period_end = COALESCE(excluded.current_period_end, billing_subscriptions.current_period_end),"
      " provider = excluded.provider,"
      " provider_customer_id = COALESCE(excluded.provider_customer_id, billing_subscriptions.provider_customer_id),"
      " provider_subscription_id = COALESCE(excluded.provider_subscription_id,"
      " billing_subscriptions.provider_subscription_id),"
      " updated_at = excluded.updated_at",
      {change.organization_id, *change.plan, change.status, optional_param(change.current_period_end), change.provider,
       optional_param(change.provider_customer_id), optional_param(change.provider_subscription_id), now});
  return true;
}

// Matches provider and id together, as an id has meaning only within its provider. It finds
// nothing until some change has stored that id through record_subscription.
std::optional<std::string> organization_of_provider_subscription(db::Session& s, const std::string& provider,
                                                                 const std::string& subscription_id) {
  const auto found = s.execute(
      "SELECT organization_id FROM billing_subscriptions WHERE provider = $1 AND provider_subscription_id = $2",
      {provider, subscription_id});
  if (found.empty()) return std::nullopt;
  return found.one().text(0);
}

}  // namespace orvanta::billing
