/*
 * Runs a test checkout inside this server. Starting one stores a session and returns an address
 * carrying its random token; opening that address shows the page, and posting to it spends the
 * session, activates the plan and redirects the payer back. The stored session carries everything
 * between these steps, so the provider object keeps no checkout state of its own. Times come from
 * the injected clock, in milliseconds.
 */
#include "billing/sandbox.hpp"

#include "billing/checkout_page.hpp"
#include "billing/plan_changes.hpp"
#include "billing/rules.hpp"
#include "billing/store.hpp"
#include "core/crypto.hpp"

namespace orvanta::billing {
namespace {

constexpr const char* kSandbox = "sandbox";

http::Response html_response(int status, std::string body) {
  http::Response response;
  response.status = status;
  response.body = std::move(body);
  response.set("content-type", "text/html; charset=utf-8");
  // The address is a one-use secret: not cached, not framed, not passed on to other sites.
  response.set("cache-control", "no-store");
  response.set("referrer-policy", "same-origin");
  response.set("x-frame-options", "DENY");
  // Scripts and outside resources are blocked, while inline styles work. The form can still post
  // because form-action does not fall back to default-src.
  response.set("content-security-policy",
               "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'; base-uri 'none'");
  return response;
}

// Unknown and expired links get the same answer. No session is relied on for a way back, so the
// back address is empty.
http::Response not_found() {
  return html_response(404, notice_page_html("Pago no disponible",
                                             "Este enlace de pago no existe o ya expiró. Vuelve a Orvanta e inicia "
                                             "el pago de nuevo.",
                                             ""));
}

http::Response already_used(const std::string& return_address) {
  return html_response(
      409, notice_page_html("Pago ya confirmado", "Este pago de prueba ya fue confirmado; no se puede usar otra vez.",
                            return_address));
}

}  // namespace

SandboxProvider::SandboxProvider(db::Database& db, BaseUrl base_url, Clock clock)
    : db_(db), base_url_(std::move(base_url)), clock_(std::move(clock)) {}

// The raw token leaves only in the returned address; the store keeps its hash, so the address
// cannot be rebuilt from the table.
std::string SandboxProvider::start_checkout(const CheckoutRequest& request) {
  const std::string session_id = crypto::random_token();
  const auto now = clock_();
  db_.transaction([&](db::Session& s) {
    insert_checkout_session(s, session_id,
                            {request.organization_id, std::string(request.plan.value), request.return_address,
                             request.user_id, now, now + kSessionLifetimeMs});
  });
  return base_url_() + "/billing/checkout/" + session_id;
}

http::Response SandboxProvider::page(const std::string& session_id) {
  const auto session = db_.read([&](db::Session& s) { return find_checkout_session(s, session_id); });
  // The end is exclusive: a session created at 1,000 expires at 3,601,000 and is already refused
  // at that very millisecond. Expiry is tested before use, so a confirmed link also turns into a
  // 404 after its hour.
  if (!session || session->expires_at <= clock_()) return not_found();
  if (session->used) return already_used(session->return_address);
  // The plan is looked up again because the session stores only its value; one no longer sold
  // yields the 404 page.
  const auto plan = find_paid_plan(session->plan);
  if (!plan) return not_found();
  return html_response(200, checkout_page_html(session->organization_name, *plan, session->return_address));
}

http::Response SandboxProvider::confirm(const std::string& session_id, std::optional<std::string> peer) {
  enum class Outcome { confirmed, unknown, used };
  std::string return_address;
  // Spending the session and changing the plan share one transaction, so neither is committed
  // without the other. The lambda returns an outcome and the HTTP answer is built after the
  // commit.
  const auto outcome = db_.transaction([&](db::Session& s) {
    const auto now = clock_();
    const auto session = find_checkout_session(s, session_id);
    if (!session || session->expires_at <= now) return Outcome::unknown;
    // Copied out before the used check, because the "already confirmed" page needs it as well once
    // the session is out of scope.
    return_address = session->return_address;
    if (session->used) return Outcome::used;
    // Two confirmations may both have read the session as unused; the conditional update lets one
    // through and the other ends as used.
    if (!mark_checkout_session_used(s, session_id, now)) return Outcome::used;
    // The admin who started the checkout changes the plan; the page itself is opened without a session.
    apply_subscription_change(
        s, {session->organization_id, session->plan, "active", now + kPeriodMs, kSandbox, std::nullopt, std::nullopt},
        {session->created_by, std::nullopt, std::move(peer)}, now);
    return Outcome::confirmed;
  });
  if (outcome == Outcome::unknown) return not_found();
  if (outcome == Outcome::used) return already_used(return_address);
  http::Response response;
  // 303 makes the browser follow with a GET, so reloading the billing screen does not post the
  // confirmation again.
  response.status = 303;
  response.set("location", return_address);
  response.set("cache-control", "no-store");
  return response;
}

// Both handlers capture `this`, so the provider must outlive the router.
void SandboxProvider::add_routes(http::Router& router) {
  // The address itself is the credential: the page opens outside the client, without its token.
  http::RouteOptions options;
  options.secret_path = true;
  router.add(
      "GET", "/billing/checkout/{sessionId}", [this](http::Context& c) { return page(c.params.text("sessionId")); },
      options);
  router.add(
      "POST", "/billing/checkout/{sessionId}",
      [this](http::Context& c) { return confirm(c.params.text("sessionId"), audit::actor_of(c).address); }, options);
}

}  // namespace orvanta::billing
