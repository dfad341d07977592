/*
 * Stands in for a payment provider with a page of its own that takes no money. start_checkout
 * stores a session under the hash of a random token and returns a URL containing the token; page
 * shows that session, and confirm marks it used and records an active subscription. Both look the
 * session up again by hashing the token from the path. A session can be confirmed once and only
 * before it expires, and the payer is then sent to the return address stored at the start.
 */
#include "billing/sandbox.hpp"

#include "auth/tokens.hpp"
#include "billing/checkout_page.hpp"
#include "billing/subscriptions.hpp"
#include "core/crypto.hpp"

namespace orvanta::billing {
namespace {

constexpr const char* kProvider = "sandbox";

http::Response html_response(int status, std::string body) {
  http::Response response;
  response.status = status;
  response.body = std::move(body);
  response.set("content-type", "text/html; charset=utf-8");
  // The address is a one-use secret: not cached, not framed, not passed on to other sites.
  response.set("cache-control", "no-store");
  response.set("referrer-policy", "same-origin");
  response.set("x-frame-options", "DENY");
  // default-src 'none' blocks scripts and outside resources, with inline styles as the exception.
  // Form submission isn't covered by default-src, so a page can still post.
  response.set("content-security-policy",
               "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'; base-uri 'none'");
  return response;
}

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

// One checkout row joined with its organization's name. used tells whether used_at is set; expiry
// is left for the callers to compare with the clock.
struct StoredSession {
  std::string organization_id;
  std::string organization_name;
  std::string plan;
  std::string return_address;
  std::int64_t expires_at;
  bool used;
};

std::optional<StoredSession> find_session(db::Session& s, const std::string& session_id) {
  // Only the hash is stored, like every token of this server.
  const auto found = s.execute(
      "SELECT c.organization_id, o.name, c.plan, c.return_address, c.expires_at, c.used_at"
      " FROM billing_checkout_sessions c JOIN organizations o ON o.id = c.organization_id WHERE c.token_hash = $1",
      {auth::token_hash(session_id)});
  if (found.empty()) return std::nullopt;
  const auto& row = found.one();
  return StoredSession{row.text(0), row.text(1), row.text(2), row.text(3), row.integer(4), !row.is_null(5)};
}

}  // namespace

SandboxProvider::SandboxProvider(db::Database& db, BaseUrl base_url, Clock clock)
    : db_(db), base_url_(std::move(base_url)), clock_(std::move(clock)) {}

// The plain token appears only in the returned URL, so a lost link can't be rebuilt from the table
// and a new checkout is needed. Each call adds a row; earlier sessions of the organization stay
// valid until they expire or are used.
std::string SandboxProvider::start_checkout(const CheckoutRequest& request) {
  const std::string session_id = crypto::random_token();
  const auto now = clock_();
  db_.execute(
      "INSERT INTO billing_checkout_sessions (token_hash, organization_id, plan, return_address, created_by,"
      " created_at, expires_at) VALUES ($1, $2, $3, $4, $5, $6, $7)",
      {auth::token_hash(session_id), request.organization_id, std::string(request.plan.value), request.return_address,
       request.user_id, now, now + kSessionLifetimeMs});
  return base_url_() + "/billing/checkout/" + session_id;
}

http::Response SandboxProvider::page(const std::string& session_id) {
  const auto session = db_.transaction([&](db::Session& s) { return find_session(s, session_id); });
  // Expiry is tested before use, so a confirmed link says "already confirmed" until it expires and
  // "not available" from then on. expires_at equal to the current time counts as expired.
  if (!session || session->expires_at <= clock_()) return not_found();
  if (session->used) return already_used(session->return_address);
  const auto plan = find_paid_plan(session->plan);
  // The row holds just the plan's value, so name and price come from the current plan table. A
  // value that is no longer a paid plan there gives the 404 page.
  if (!plan) return not_found();
  return html_response(200, checkout_page_html(session->organization_name, *plan, session->return_address));
}

// Repeats the checks of page, since the session may have expired or been used while the page was
// open. Marking the session and recording the subscription share a transaction so that they take
// effect together.
http::Response SandboxProvider::confirm(const std::string& session_id) {
  enum class Outcome { confirmed, unknown, used };
  std::string return_address;
  const auto outcome = db_.transaction([&](db::Session& s) {
    const auto now = clock_();
    const auto session = find_session(s, session_id);
    if (!session || session->expires_at <= now) return Outcome::unknown;
    // Set before the used check because the 409 page built after the transaction needs it as well.
    return_address = session->return_address;
    if (session->used) return Outcome::used;
    // Of two confirmations at once, only one marks the session.
    const auto marked =
        s.execute("UPDATE billing_checkout_sessions SET used_at = $1 WHERE token_hash = $2 AND used_at IS NULL",
                  {now, auth::token_hash(session_id)});
    // Zero rows means another confirmation set used_at after find_session read it, so no second
    // subscription period is recorded.
    if (marked.affected != 1) return Outcome::used;
    // The paid period runs from the moment of confirmation, not from the start of the checkout.
    // The two nullopt values are the provider ids, which the sandbox doesn't have; ids already
    // stored are kept.
    record_subscription(
        s, {session->organization_id, session->plan, "active", now + kPeriodMs, kProvider, std::nullopt, std::nullopt},
        now);
    return Outcome::confirmed;
  });
  if (outcome == Outcome::unknown) return not_found();
  if (outcome == Outcome::used) return already_used(return_address);
  http::Response response;
  // 303 makes the browser follow with a GET, so reloading the billing screen doesn't post the
  // confirmation again.
  response.status = 303;
  response.set("location", return_address);
  response.set("cache-control", "no-store");
  return response;
}

void SandboxProvider::add_routes(http::Router& router) {
  // The address itself is the credential: the page opens outside the client, without its token.
  http::RouteOptions options;
  // Marks the path as secret for the router, because it contains the session token. The handlers
  // capture this, so the provider must outlive the router's use of them.
  options.secret_path = true;
  router.add(
      "GET", "/billing/checkout/{sessionId}", [this](http::Context& c) { return page(c.params.text("sessionId")); },
      options);
  router.add(
      "POST", "/billing/checkout/{sessionId}", [this](http::Context& c) { return confirm(c.params.text("sessionId")); },
      options);
}

}  // namespace orvanta::billing
