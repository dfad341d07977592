/*
 * Translates the provider's event JSON into the SubscriptionChange that the store applies.
 * subscription_change_from_event picks a reader by event type, for a checkout session or for a
 * subscription, and then adds the provider name and the event time. The small lookup helpers treat
 * a missing key, a wrong type and an empty text alike as absent, so the readers work with
 * optionals and odd input does not throw.
 */
#include "billing/stripe_events.hpp"

#include <boost/json.hpp>
#include <initializer_list>

#include "billing/rules.hpp"

namespace orvanta::billing {
namespace {

namespace json = boost::json;

// Follows the keys downwards through nested objects and gives null as soon as a step is missing or
// is not an object. The pointer refers into root, so it must not outlive it. Arrays cannot be
// stepped through, which is why first_item exists.
const json::value* at(const json::value& root, std::initializer_list<std::string_view> path) {
  const json::value* node = &root;
  for (const auto key : path) {
    const auto* object = node->if_object();
    if (!object) return nullptr;
    const auto found = object->find(key);
    if (found == object->end()) return nullptr;
    node = &found->value();
  }
  return node;
}

// An empty string counts as absent, so fallbacks by value_or also apply to fields sent as "".
std::optional<std::string> text_at(const json::value& root, std::initializer_list<std::string_view> path) {
  const auto* node = at(root, path);
  if (!node || !node->is_string() || node->as_string().empty()) return std::nullopt;
  return std::string(node->as_string());
}

// Accepts whole numbers only; a fraction or a number in quotes gives nullopt. The limit on
// unsigned values keeps the cast within the range of int64.
std::optional<std::int64_t> seconds_at(const json::value& root, std::initializer_list<std::string_view> path) {
  const auto* node = at(root, path);
  if (!node) return std::nullopt;
  if (node->is_int64()) return node->as_int64();
  if (node->is_uint64() && node->as_uint64() < (1ULL << 62)) return static_cast<std::int64_t>(node->as_uint64());
  return std::nullopt;
}

// The first item of a subscription (this server sells one price per subscription).
const json::value* first_item(const json::value& subscription) {
  const auto* items = at(subscription, {"items", "data"});
  if (!items || !items->is_array() || items->as_array().empty()) return nullptr;
  return &items->as_array().front();
}

// A plan value we sell, or nullopt.
std::optional<std::string> paid_plan(const std::optional<std::string>& value) {
  if (value && find_paid_plan(*value)) return value;
  return std::nullopt;
}

// Reads a completed checkout session. An organization is required here, unlike in
// from_subscription, while an unknown plan only leaves the plan empty.
std::optional<SubscriptionChange> from_checkout(const json::value& session) {
  // A missing mode compares unequal too, so such a session is ignored like a one-time payment.
  if (text_at(session, {"mode"}) != "subscription") return std::nullopt;
  SubscriptionChange change;
  // start_checkout sends the organization id in both places; the metadata wins and
  // client_reference_id is the fallback.
  change.organization_id = text_at(session, {"metadata", "organization_id"})
                               .value_or(text_at(session, {"client_reference_id"}).value_or(""));
  if (change.organization_id.empty()) return std::nullopt;
  change.plan = paid_plan(text_at(session, {"metadata", "plan"}));
  // An asynchronous payment method may complete the session before the money arrives.
  change.status = text_at(session, {"payment_status"}) == "unpaid" ? "incomplete" : "active";
  change.provider_customer_id = text_at(session, {"customer"});
  change.provider_subscription_id = text_at(session, {"subscription"});
  return change;
}

// Reads a subscription object. Only its id is required: the organization may stay empty, and
// receive_event then looks it up by that id.
std::optional<SubscriptionChange> from_subscription(const json::value& subscription, bool deleted,
                                                    const std::map<std::string, std::string, std::less<>>& prices) {
  SubscriptionChange change;
  change.provider_subscription_id = text_at(subscription, {"id"});
  if (!change.provider_subscription_id) return std::nullopt;
  change.organization_id = text_at(subscription, {"metadata", "organization_id"}).value_or("");
  change.plan = paid_plan(text_at(subscription, {"metadata", "plan"}));
  const auto* item = first_item(subscription);
  // The plan named in the metadata wins. The price of the first item decides only when the
  // metadata names no plan we sell.
  if (!change.plan && item) {
    if (const auto price = text_at(*item, {"price", "id"})) change.plan = plan_of_price(prices, *price);
  }
  // A deletion overrides whatever status the object still carries. A subscription without a status
  // is read as active.
  change.status = deleted ? "canceled" : subscription_status(text_at(subscription, {"status"}).value_or("active"));
  // Older API versions carry the period on the subscription, newer ones on its items.
  auto period_end = seconds_at(subscription, {"current_period_end"});
  if (!period_end && item) period_end = seconds_at(*item, {"current_period_end"});
  // The provider counts seconds and the store milliseconds: 1500 becomes 1500000.
  if (period_end) change.current_period_end = *period_end * 1000;
  change.provider_customer_id = text_at(subscription, {"customer"});
  return change;
}

}  // namespace

std::optional<SubscriptionChange> subscription_change_from_event(
    const json::value& event, const std::map<std::string, std::string, std::less<>>& prices) {
  const auto type = text_at(event, {"type"});
  const auto* object = at(event, {"data", "object"});
  // Without a type or an object under data.object there is nothing to read, and the event is
  // treated like one of no interest.
  if (!type || !object || !object->is_object()) return std::nullopt;
  std::optional<SubscriptionChange> change;
  if (*type == "checkout.session.completed")
    change = from_checkout(*object);
  else if (*type == "customer.subscription.created" || *type == "customer.subscription.updated")
    change = from_subscription(*object, false, prices);
  else if (*type == "customer.subscription.deleted")
    change = from_subscription(*object, true, prices);
  // Empty for the types not listed above and for objects the readers turned down.
  if (!change) return change;
  change->provider = "stripe";
  // The event's own time, in milliseconds. It lets the store tell a late notice from a newer one;
  // without it notice_at keeps its default.
  if (const auto created = seconds_at(event, {"created"})) change->notice_at = *created * 1000;
  return change;
}

std::optional<std::string> event_id(const json::value& event) { return text_at(event, {"id"}); }

}  // namespace orvanta::billing
