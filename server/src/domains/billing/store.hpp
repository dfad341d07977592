#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
  // When the provider made the notice that tells it (milliseconds); notices arrive out of order.
  std::optional<std::int64_t> notice_at;
};

std::optional<Subscription> find_subscription(db::Session& s, const std::string& organization_id);
// Stores the change; false when the organization has no subscription yet and the change names no
// plan, or when it comes from a notice older than the last one applied to the subscription.
bool record_subscription(db::Session& s, const SubscriptionChange& change, std::int64_t now);
// Keeps a provider notice's id; false when it was seen before (a repeat or a replay).
bool record_notice(db::Session& s, const std::string& provider, const std::string& notice_id, std::int64_t now);
bool organization_exists(db::Session& s, const std::string& organization_id);
// The organization a provider's subscription belongs to, once it is known here.
std::optional<std::string> organization_of_provider_subscription(db::Session& s, const std::string& provider,
                                                                 const std::string& subscription_id);

// A sandbox checkout, kept by the hash of its one-use address token.
struct NewCheckoutSession {
  std::string organization_id;
  std::string plan;
  std::string return_address;
  std::string created_by;
  std::int64_t created_at;
  std::int64_t expires_at;
};

struct CheckoutSession {
  std::string organization_id;
  std::string organization_name;
  std::string plan;
  std::string return_address;
  std::int64_t expires_at;
  bool used;
  std::optional<std::string> created_by;  // the admin who started it, while their account exists
};

void insert_checkout_session(db::Session& s, std::string_view token, const NewCheckoutSession& session);
std::optional<CheckoutSession> find_checkout_session(db::Session& s, std::string_view token);
// Marks the session used; false when it already was (of two confirmations at once, one wins).
bool mark_checkout_session_used(db::Session& s, std::string_view token, std::int64_t now);

}  // namespace orvanta::billing
