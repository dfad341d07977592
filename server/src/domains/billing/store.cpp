/*
 * Reads and writes billing's tables through the session the caller passes in, so several calls can
 * share one transaction. Subscriptions are written by a single function that guards against late
 * notices, provider notices are remembered by id to detect repeats, and checkout sessions are
 * found by the hash of their token. Writes that can be refused put the condition in the SQL itself
 * and report the outcome from the number of affected rows.
 */
#include "billing/store.hpp"

#include "core/crypto.hpp"

namespace orvanta::billing {
namespace {

// A notice older than the last one applied would undo a later change (a late "active" after the
// cancellation). `at` is the parameter holding the notice's time; no time (the sandbox) always applies.
std::string not_stale(const std::string& at) {
  // With 2000 as the last applied time, a notice from 1500 is refused, while one from 2000 passes,
  // so two notices made at the same moment both apply. The column carries its table's name because
  // the upsert also has `excluded` in scope.
  return "(CAST(" + at + " AS BIGINT) IS NULL OR billing_subscriptions.last_notice_at IS NULL" +
         " OR billing_subscriptions.last_notice_at <= CAST(" + at + " AS BIGINT))";
}

}  // namespace

std::optional<Subscription> find_subscription(db::Session& s, const std::string& organization_id) {
  const auto found =
      s.execute("SELECT plan, status, current_period_end FROM billing_subscriptions WHERE organization_id = $1",
                {organization_id});
  // No row is a normal state: the organization has never had a subscription recorded.
  if (found.empty()) return std::nullopt;
  const auto& row = found.one();
  return Subscription{row.text(0), row.text(1), row.optional_integer(2)};
}

// A change that names a plan can create the row; one without a plan can only update an existing
// row, since the plan column may not be null. In both forms COALESCE keeps the stored period end,
// provider ids and notice time when the change lacks them, while status and provider are
// overwritten.
bool record_subscription(db::Session& s, const SubscriptionChange& change, std::int64_t now) {
  if (!change.plan) {
    const auto updated = s.execute(
        std::string(
            "UPDATE billing_subscriptions SET status = $1, current_period_end = COALESCE($2, current_period_end),"
            " provider = $3, provider_customer_id = COALESCE($4, provider_customer_id),"
            " provider_subscription_id = COALESCE($5, provider_subscription_id), updated_at = $6,"
            " last_notice_at = COALESCE(CAST($8 AS BIGINT), last_notice_at)"
            " WHERE organization_id = $7 AND ") +
            not_stale("$8"),
        {change.status, db::nullable(change.current_period_end), change.provider,
         db::nullable(change.provider_customer_id), db::nullable(change.provider_subscription_id), now,
         change.organization_id, db::nullable(change.notice_at)});
    // Zero rows means either no subscription for the organization or a stale notice; the caller
    // cannot tell which from the result.
    return updated.affected == 1;
  }
  // `now` fills both created_at and updated_at on insert. On conflict created_at is left out of
  // the update, so it keeps the first time. The staleness condition applies only to the conflict
  // branch; a first row is inserted whatever its notice time.
  const auto stored = s.execute(
      std::string(
          "INSERT INTO billing_subscriptions (organization_id, plan, status, current_period_end, provider,"
          " provider_customer_id, provider_subscription_id, created_at, updated_at, last_notice_at)"
          " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $8, CAST($9 AS BIGINT))"
          " ON CONFLICT (organization_id) DO UPDATE SET plan = excluded.plan, status = excluded.status,"
          " current_period_end = COALESCE(excluded.current_period_end, billing_subscriptions.current_period_end),"
          " provider = excluded.provider,"
          " provider_customer_id = COALESCE(excluded.provider_customer_id, billing_subscriptions.provider_customer_id),"
          " provider_subscription_id = COALESCE(excluded.provider_subscription_id,"
          " billing_subscriptions.provider_subscription_id),"
          " updated_at = excluded.updated_at,"
          " last_notice_at = COALESCE(excluded.last_notice_at, billing_subscriptions.last_notice_at)"
          " WHERE ") +
          not_stale("$9"),
      {change.organization_id, *change.plan, change.status, db::nullable(change.current_period_end), change.provider,
       db::nullable(change.provider_customer_id), db::nullable(change.provider_subscription_id), now,
       db::nullable(change.notice_at)});
  // When the condition fails on a conflict, the statement succeeds but touches no row, which gives
  // false here.
  return stored.affected == 1;
}

// Inserting and testing are one statement, so two deliveries of the same notice cannot both be
// taken as new. The id is unique per provider, not across providers.
bool record_notice(db::Session& s, const std::string& provider, const std::string& notice_id, std::int64_t now) {
  // A provider retries a notice for a few days at most; older ids need not be kept.
  constexpr std::int64_t kKeepMs = 30LL * 24 * 3600 * 1000;
  // Each call also clears out old ids, so the table needs no separate cleanup. An id older than 30
  // days is forgotten and would count as new again.
  s.execute("DELETE FROM billing_notices WHERE received_at < $1", {now - kKeepMs});
  return s.execute(
              "INSERT INTO billing_notices (provider, notice_id, received_at) VALUES ($1, $2, $3)"
              " ON CONFLICT (provider, notice_id) DO NOTHING",
              {provider, notice_id, now})
             .affected == 1;
}

bool organization_exists(db::Session& s, const std::string& organization_id) {
  return !s.execute("SELECT 1 FROM organizations WHERE id = $1", {organization_id}).empty();
}

// Finds the organization for a notice that carries only the provider's subscription id. The
// provider is part of the search because ids from different providers could coincide.
std::optional<std::string> organization_of_provider_subscription(db::Session& s, const std::string& provider,
                                                                 const std::string& subscription_id) {
  const auto found = s.execute(
      "SELECT organization_id FROM billing_subscriptions WHERE provider = $1 AND provider_subscription_id = $2",
      {provider, subscription_id});
  if (found.empty()) return std::nullopt;
  return found.one().text(0);
}

// Only the token's hash is written, so later lookups must hash the same raw token. used_at is left
// out and starts as null, meaning not yet confirmed.
void insert_checkout_session(db::Session& s, std::string_view token, const NewCheckoutSession& session) {
  s.execute(
      "INSERT INTO billing_checkout_sessions (token_hash, organization_id, plan, return_address, created_by,"
      " created_at, expires_at) VALUES ($1, $2, $3, $4, $5, $6, $7)",
      {crypto::token_hash(token), session.organization_id, session.plan, session.return_address, session.created_by,
       session.created_at, session.expires_at});
}

// Expired and used sessions are returned too; the caller decides what they mean. The join supplies
// the organization's current name, not one saved at checkout.
std::optional<CheckoutSession> find_checkout_session(db::Session& s, std::string_view token) {
  const auto found = s.execute(
      "SELECT c.organization_id, o.name, c.plan, c.return_address, c.expires_at, c.used_at, c.created_by"
      " FROM billing_checkout_sessions c JOIN organizations o ON o.id = c.organization_id WHERE c.token_hash = $1",
      {crypto::token_hash(token)});
  if (found.empty()) return std::nullopt;
  const auto& row = found.one();
  // Fields are filled by position, so the SELECT's column order and the struct's must change
  // together. Any used_at value counts as used, and created_by is empty once the user is deleted.
  return CheckoutSession{row.text(0),    row.text(1),     row.text(2),         row.text(3),
                         row.integer(4), !row.is_null(5), row.optional_text(6)};
}

// The IS NULL condition makes the first caller win: it changes one row and gets true, and a second
// changes none and gets false, leaving the original time in place. An unknown token gives false as
// well. Expiry is not checked here, so the caller must have done it.
bool mark_checkout_session_used(db::Session& s, std::string_view token, std::int64_t now) {
  return s.execute("UPDATE billing_checkout_sessions SET used_at = $1 WHERE token_hash = $2 AND used_at IS NULL",
                   {now, crypto::token_hash(token)})
             .affected == 1;
}

}  // namespace orvanta::billing
