/*
 * Opens hosted checkout sessions over the provider's HTTP API and turns its signed event notices
 * into subscription changes. A checkout sends the organization id and plan along as metadata;
 * later notices bring them back, and receive_event reads them through
 * subscription_change_from_event. A notice passes in a fixed order: signature check on the raw
 * body, JSON parsing, then one transaction that records the event id, finds the organization and
 * applies the change. The price map built in the constructor serves both directions, from plan to
 * price at checkout and from price to plan in events.
 */
#include "billing/stripe.hpp"

#include <boost/json.hpp>
#include <cctype>
#include <memory>
#include <vector>

#include "billing/plan_changes.hpp"
#include "billing/store.hpp"
#include "billing/stripe_events.hpp"
#include "billing/webhook_signature.hpp"
#include "core/log.hpp"
#include "core/web_post.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"

namespace orvanta::billing {
namespace {

namespace json = boost::json;

// Keys the recorded notices and the subscription lookup. The event parser writes the same text
// into a change's provider field, so the two have to stay equal.
constexpr const char* kStripe = "stripe";
constexpr const char* kUnavailable = "No se pudo iniciar el pago con el proveedor. Inténtalo de nuevo más tarde.";
// Upper limit on the provider's answer, 1 MiB, handed to web::post with the 30 second limit.
constexpr std::size_t kMaxAnswer = 1024 * 1024;

// One form POST to the provider's API, authenticated with the secret key.
web::Answer post_form(const BillingSettings& settings, const std::string& path, const std::string& form) {
  // Only a failure to reach the provider is turned into a 502 here. An answer with an error status
  // is returned as it is, and the caller has to judge it.
  try {
    return web::post(
        {settings.api_url + path,
         {"Authorization: Bearer " + settings.secret_key, "Content-Type: application/x-www-form-urlencoded"},
         form,
         std::chrono::seconds(30),
         kMaxAnswer});
  } catch (const web::Unreachable& e) {
    log::error(std::string("billing: the payment provider could not be reached: ") + e.what());
    throw http::HttpError(502, kUnavailable);
  }
}

}  // namespace

// Letters, digits and - _ . ~ pass unchanged; each other byte becomes % and two hex digits. The
// name line_items[0][price] is sent as line_items%5B0%5D%5Bprice%5D, because [ is 0x5B and ] is
// 0x5D. Names are encoded as well as values, so an & or = inside either cannot split a field.
std::string form_encode(const std::vector<std::pair<std::string, std::string>>& fields) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto encode = [](std::string_view text) {
    std::string out;
    for (const char c : text) {
      // The unsigned cast matters for bytes above 127: a negative char is not a valid argument to
      // isalnum and would give a wrong index into kHex.
      const auto byte = static_cast<unsigned char>(c);
      if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
        out += c;
      } else {
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
      }
    }
    return out;
  };
  std::string form;
  for (const auto& [name, value] : fields) {
    if (!form.empty()) form += '&';
    form += encode(name) + "=" + encode(value);
  }
  return form;
}

// The price map is built from the member settings_, not from the parameter, which has been moved
// from by then. This relies on settings_ being declared before prices_ in the class.
StripeProvider::StripeProvider(db::Database& db, BillingSettings settings, Clock clock)
    : db_(db), settings_(std::move(settings)), prices_(price_ids(settings_.prices)), clock_(std::move(clock)) {}

// Returns the address of the hosted payment page. The plan has to be a key of prices_, since at()
// throws for an unknown one.
std::string StripeProvider::start_checkout(const CheckoutRequest& request) {
  const std::string plan(request.plan.value);
  std::vector<std::pair<std::string, std::string>> fields{
      {"mode", "subscription"},
      {"line_items[0][price]", prices_.at(plan)},
      {"line_items[0][quantity]", "1"},
      {"success_url", request.return_address},
      {"cancel_url", request.return_address},
      {"client_reference_id", request.organization_id},
      {"metadata[organization_id]", request.organization_id},
      {"metadata[plan]", plan},
      // Copied onto the subscription, so its later events name the organization too.
      {"subscription_data[metadata][organization_id]", request.organization_id},
      {"subscription_data[metadata][plan]", plan},
  };
  // An absent email is left out of the form instead of being sent as an empty field.
  if (!request.customer_email.empty()) fields.emplace_back("customer_email", request.customer_email);
  const auto answer = post_form(settings_, "/v1/checkout/sessions", form_encode(fields));
  std::optional<std::string> url;
  // Parsing with an error code keeps a body that is not JSON from throwing; url then stays empty
  // and the request ends in the same 502 as a refusal.
  json::error_code ec;
  const auto body = json::parse(answer.body, ec);
  if (!ec && body.is_object()) {
    if (const auto* found = body.as_object().if_contains("url"); found && found->is_string())
      url = std::string(found->as_string());
  }
  // Dividing by 100 accepts the statuses 200 to 299. A successful status without an http or https
  // address is also refused, as the caller could not send the user anywhere.
  if (answer.status / 100 != 2 || !url || !(url->starts_with("https://") || url->starts_with("http://"))) {
    // The provider's own error text stays out of the log: it may echo parts of the request.
    log::error("billing: the payment provider refused the checkout session (HTTP " + std::to_string(answer.status) +
               ")");
    throw http::HttpError(502, kUnavailable);
  }
  return *url;
}

http::Response StripeProvider::receive_event(const http::Context& context) {
  const auto& request = context.request;
  const auto header = request.header("stripe-signature");
  // The signature covers the exact bytes received, so the check takes the raw body and runs before
  // any parsing. The clock counts milliseconds, hence the division by 1000.
  const auto verdict = check_webhook_signature(header.value_or(""), request.body, settings_.webhook_secret,
                                               clock_() / 1000, settings_.webhook_tolerance_s);
  if (verdict != WebhookSignature::valid) {
    log::line("billing: event notice refused (bad or missing signature)");
    return http::error_response(400, "La firma del aviso no es válida");
  }
  const auto event = http::parse_json(request.body);
  const auto id = event_id(event);
  auto change = subscription_change_from_event(event, prices_);
  // The returned text is the reason for ignoring the notice, empty when there is nothing to log.
  // Recording the id and applying the change share one transaction, so they are committed
  // together.
  const auto outcome = db_.transaction([&](db::Session& s) -> std::string_view {
    // A signed notice may come again: the provider's retries, or a replay within the tolerance.
    if (id && !record_notice(s, kStripe, *id, clock_())) return "repeated";
    // Event types that carry no change end here, after their id has been recorded.
    if (!change) return "";
    // A subscription notice may lack the organization in its metadata; the subscription id then
    // leads to it through what was stored earlier.
    if (change->organization_id.empty() && change->provider_subscription_id)
      change->organization_id =
          organization_of_provider_subscription(s, kStripe, *change->provider_subscription_id).value_or("");
    if (change->organization_id.empty() || !organization_exists(s, change->organization_id))
      return "for an unknown organization or subscription";
    // The provider tells of the change: no user of ours made it.
    return apply_subscription_change(s, *change, audit::actor_of(context), clock_())
               ? ""
               : "older than the last one applied or without a plan";
  });
  // Acknowledged either way: a notice about an organization that is gone is not worth retrying.
  if (!outcome.empty()) log::line("billing: event notice ignored (" + std::string(outcome) + ")");
  return http::data_response(json::object{{"received", true}});
}

void StripeProvider::add_routes(http::Router& router) {
  http::RouteOptions options;
  // Bodies are limited to 512 KiB, that is 524288 bytes.
  options.max_body = 512 * 1024;
  // The handler captures this, so the provider has to outlive the router.
  router.add(
      "POST", "/api/billing/webhook", [this](http::Context& c) { return receive_event(c); }, options);
}

}  // namespace orvanta::billing
