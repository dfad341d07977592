/*
 * Issues, checks, renews and ends the tokens of sign-in sessions. The database holds the lasting
 * state, and recent_ keeps recent positive answers in front of it, so code that removes access
 * tokens must also see that their cache entries go. Races between concurrent requests are settled
 * by conditional updates and deletes whose affected row count tells the winner. Ending sessions
 * has two steps: the rows change inside a transaction, then announce clears the cache and calls
 * the listener once that transaction has committed.
 */
#include "auth/tokens.hpp"

#include <algorithm>

#include "core/crypto.hpp"
#include "core/log.hpp"
#include "http/errors.hpp"

namespace orvanta::auth {
namespace {

struct Successors {
  std::string access_token;
  std::string refresh_token;
};

// The pair that replaces a refresh token is derived from that token and a random salt kept
// beside its hash, so that it can be handed out again during the grace window without being
// stored: the database alone (hashes and salt) cannot rebuild it, nor can the old token alone.
Successors successors_of(std::string_view refresh_token, std::string_view salt) {
  // The same token and salt give the same pair each time, which the grace window in rotate depends
  // on. The differing prefixes keep the access token and the refresh token apart.
  return {crypto::derive_token(refresh_token, "access." + std::string(salt)),
          crypto::derive_token(refresh_token, "refresh." + std::string(salt))};
}

// Enough for every token in use on a busy server; past it the cache starts over.
constexpr std::size_t kTokenCacheCapacity = 100'000;

std::vector<std::string> first_column(const db::Result& result) {
  std::vector<std::string> values;
  for (const auto& row : result.rows) values.push_back(row.text(0));
  return values;
}

}  // namespace

// clock_ is declared before renewals_ and recent_, so it is already set when they copy it. The
// constructor parameter has been moved from by then and must not be used for them.
TokenService::TokenService(db::Database& db, TokenLifetimes lifetimes, Clock clock, OnEnded on_ended)
    : db_(db),
      lifetimes_(lifetimes),
      clock_(std::move(clock)),
      on_ended_(std::move(on_ended)),
      renewals_(kRenewalsPerWindow, kRenewalWindowMs, clock_),
      recent_(clock_, kTokenRecheckMs, kTokenCacheCapacity) {}

std::int64_t TokenService::access_expiry(std::int64_t now, std::int64_t session_end) const {
  // With a 15 minute access lifetime and a session ending in 5 minutes, the token gets 5 minutes.
  return std::min(now + lifetimes_.access_ms, session_end);
}

void TokenService::insert_access(db::Session& s, const std::string& session_id, const std::string& token,
                                 std::int64_t expires_at) {
  s.execute("INSERT INTO access_tokens (token_hash, session_id, expires_at) VALUES ($1, $2, $3)",
            {crypto::token_hash(token), session_id, expires_at});
}

void TokenService::insert_refresh(db::Session& s, const std::string& session_id, const std::string& token,
                                  std::int64_t now, std::int64_t expires_at) {
  s.execute("INSERT INTO refresh_tokens (token_hash, session_id, created_at, expires_at) VALUES ($1, $2, $3, $4)",
            {crypto::token_hash(token), session_id, now, expires_at});
}

// The plain tokens leave only in the returned value, since the inserts store hashes. The session
// row is written first because the token rows refer to its id. The refresh token expires exactly
// when the session ends.
IssuedTokens TokenService::start_session(db::Session& s, const std::string& user_id) {
  const auto now = clock_();
  const auto ends_at = now + lifetimes_.refresh_ms;
  IssuedTokens issued{user_id, crypto::random_id(), crypto::random_token(), crypto::random_token()};
  s.execute("INSERT INTO auth_sessions (id, user_id, created_at, ends_at) VALUES ($1, $2, $3, $4)",
            {issued.session_id, user_id, now, ends_at});
  insert_access(s, issued.session_id, issued.access_token, access_expiry(now, ends_at));
  insert_refresh(s, issued.session_id, *issued.refresh_token, now, ends_at);
  return issued;
}

std::optional<IssuedTokens> TokenService::rotate(const std::string& refresh_token) {
  if (refresh_token.empty()) return std::nullopt;
  const std::string hash = crypto::token_hash(refresh_token);
  // `reused` is kept apart from `refused` because it alone leads to revoking the session; an
  // unknown or expired token just fails.
  enum class Outcome { refused, reused, rotated };
  IssuedTokens issued;
  const Outcome outcome = db_.transaction([&](db::Session& s) {
    const auto now = clock_();
    // A lambda because the row may have to be read a second time, after losing the race below.
    const auto find = [&] {
      return s.execute(
          "SELECT r.session_id, r.expires_at, r.rotated_at, r.successor_salt, a.user_id, a.revoked_at"
          " FROM refresh_tokens r JOIN auth_sessions a ON a.id = r.session_id WHERE r.token_hash = $1",
          {hash});
    };
    auto found = find();
    if (found.empty()) return Outcome::refused;
    // Filled in before the outcome is known: the reuse branch after the transaction needs the
    // session id.
    issued.session_id = found.one().text(0);
    issued.user_id = found.one().text(4);
    // Tested before reuse, so a replaced token of a session that has already ended is simply
    // refused, without another log line or revocation.
    if (!found.one().is_null(5)) return Outcome::refused;
    // No rotated_at means the token has not been used yet. Expiry matters only in this branch; a
    // token already replaced is judged by the grace window instead.
    if (found.one().is_null(2)) {
      if (found.one().integer(1) <= now) return Outcome::refused;
      const std::string salt = crypto::random_token();
      // Only one of two concurrent uses of the same token can win this update.
      const auto marked = s.execute(
          "UPDATE refresh_tokens SET rotated_at = $1, successor_salt = $2 WHERE token_hash = $3 AND rotated_at IS NULL",
          {now, salt, hash});
      if (marked.affected == 1) {
        const auto ends_at = now + lifetimes_.refresh_ms;
        const auto next = successors_of(refresh_token, salt);
        // Each rotation moves the session's end: with a 30 day lifetime, a rotation on day 20 lets
        // the session run to day 50.
        s.execute("UPDATE auth_sessions SET ends_at = $1 WHERE id = $2", {ends_at, issued.session_id});
        // Only expired access tokens are removed. Those still valid keep working until their own
        // expiry, so requests under way in another tab do not fail.
        s.execute("DELETE FROM access_tokens WHERE session_id = $1 AND expires_at <= $2", {issued.session_id, now});
        // Salts whose window has passed serve no one any more.
        s.execute(
            "UPDATE refresh_tokens SET successor_salt = NULL WHERE session_id = $1 AND successor_salt IS NOT NULL"
            " AND rotated_at <= $2",
            {issued.session_id, now - kRotationGraceMs});
        insert_access(s, issued.session_id, next.access_token, access_expiry(now, ends_at));
        insert_refresh(s, issued.session_id, next.refresh_token, now, ends_at);
        issued.access_token = next.access_token;
        issued.refresh_token = next.refresh_token;
        return Outcome::rotated;
      }
      // The row read earlier still shows no rotated_at and no salt, and both are needed below.
      found = find();  // the concurrent use that won has committed: read what it wrote
    }
    const auto& row = found.one();
    // A token replaced at 50000 gets its successors again at 59999 and counts as reused from
    // 60000. A missing salt means the same, because the cleanup above clears salts at that same
    // limit.
    if (row.is_null(3) || now - row.integer(2) >= kRotationGraceMs) return Outcome::reused;
    // Replaced moments ago (another tab refreshing at the same time): the same successors again.
    const auto again = successors_of(refresh_token, row.text(3));
    // Nothing is inserted here: the use that rotated the token has already stored the hashes of
    // this same pair.
    issued.access_token = again.access_token;
    issued.refresh_token = again.refresh_token;
    return Outcome::rotated;
  });
  if (outcome == Outcome::rotated) return issued;
  if (outcome == Outcome::reused) {
    log::line("auth: a replaced refresh token was presented again; session " + issued.session_id + " revoked");
    // Done after the transaction above has finished, since revoke_session opens its own and
    // announces the end once that has committed.
    revoke_session(issued.session_id, "refresh token reused");
  }
  return std::nullopt;
}

std::optional<IssuedTokens> TokenService::renew_access(const std::string& access_token) {
  // This answer may come from the cache, so it only identifies the session; the transaction below
  // asks the database again before issuing anything.
  const auto principal = authenticate(access_token);
  if (!principal) return std::nullopt;
  // Counted before the transaction, so an attempt that fails further down still uses up one of the
  // session's renewals.
  if (!renewals_.try_record(principal->session_id)) throw http::HttpError(429, http::text::too_many);
  return db_.transaction([&](db::Session& s) -> std::optional<IssuedTokens> {
    const auto now = clock_();
    // The session may have been revoked since the check above, or reached its end.
    const auto session =
        s.execute("SELECT ends_at FROM auth_sessions WHERE id = $1 AND revoked_at IS NULL", {principal->session_id});
    if (session.empty() || session.one().integer(0) <= now) return std::nullopt;
    // The replaced token goes, so that one token is renewed at most once.
    const std::string replaced_hash = crypto::token_hash(access_token);
    // The delete doubles as the claim: of two renewals with the same token, the second removes 0
    // rows and gets nothing.
    const auto replaced = s.execute("DELETE FROM access_tokens WHERE token_hash = $1", {replaced_hash});
    if (replaced.affected != 1) return std::nullopt;
    // Otherwise the cache could go on accepting the deleted token until its entry aged out.
    recent_.forget_token(replaced_hash);
    IssuedTokens issued{principal->user_id, principal->session_id, crypto::random_token(), {}};
    // Capped by the session's existing end, which is not moved here; only rotate extends a
    // session.
    insert_access(s, issued.session_id, issued.access_token, access_expiry(now, session.one().integer(0)));
    return issued;
  });
}

std::optional<http::Principal> TokenService::authenticate(std::string_view access_token) {
  if (access_token.empty()) return std::nullopt;
  const std::string hash = crypto::token_hash(access_token);
  if (auto known = recent_.find(hash)) return known;
  return look_up(hash);
}

std::optional<http::Principal> TokenService::authenticate_fresh(std::string_view access_token) {
  if (access_token.empty()) return std::nullopt;
  // Skips reading the cache but still updates it through look_up, so a token found dead here stops
  // working for authenticate too.
  return look_up(crypto::token_hash(access_token));
}

std::optional<http::Principal> TokenService::look_up(const std::string& hash) {
  // One query covers the conditions for a valid token: it exists, has not expired, and its session
  // has not been revoked.
  const auto found = db_.execute(
      "SELECT a.user_id, a.id, t.expires_at FROM access_tokens t JOIN auth_sessions a ON a.id = t.session_id"
      " WHERE t.token_hash = $1 AND t.expires_at > $2 AND a.revoked_at IS NULL",
      {hash, clock_()});
  if (found.empty()) {
    // Failures are not cached. An older positive entry for the same hash is dropped so that it
    // cannot outlive this answer.
    recent_.forget_token(hash);
    return std::nullopt;
  }
  const auto& row = found.one();
  http::Principal principal{row.text(0), row.text(1)};
  recent_.remember(hash, {principal, row.integer(2)});
  return principal;
}

void TokenService::forget_sessions(const std::vector<std::string>& session_ids) {
  // Only the cache is cleared; unlike announce, this does not call the listener.
  recent_.forget_sessions(session_ids);
}

void TokenService::revoke_session(const std::string& session_id, std::string_view reason) {
  const auto ended = db_.transaction([&](db::Session& s) {
    // For a session already revoked the update matches nothing, so the first time and reason stay,
    // `ended` is empty and the listener is not called.
    const auto revoked = s.execute(
        "UPDATE auth_sessions SET revoked_at = $1, revoked_reason = $2 WHERE id = $3 AND revoked_at IS NULL"
        " RETURNING user_id",
        {clock_(), std::string(reason), session_id});
    s.execute("DELETE FROM access_tokens WHERE session_id = $1", {session_id});
    return revoked.empty() ? EndedSessions{} : EndedSessions{revoked.one().text(0), {session_id}};
  });
  announce(ended);
}

std::optional<std::string> TokenService::session_of_refresh_token(const std::string& refresh_token) {
  // Neither expiry nor rotation is checked, so an expired or already replaced token still leads to
  // its session.
  const auto found =
      db_.execute("SELECT session_id FROM refresh_tokens WHERE token_hash = $1", {crypto::token_hash(refresh_token)});
  if (found.empty()) return std::nullopt;
  return found.one().text(0);
}

EndedSessions TokenService::revoke_all(db::Session& s, const std::string& user_id, std::string_view reason) {
  s.execute("DELETE FROM access_tokens WHERE session_id IN (SELECT id FROM auth_sessions WHERE user_id = $1)",
            {user_id});
  // RETURNING lists only the sessions ended by this call, so those revoked earlier are not
  // announced twice. Until the caller announces the result, the cache may still accept their
  // tokens.
  return {user_id,
          first_column(s.execute("UPDATE auth_sessions SET revoked_at = $1, revoked_reason = $2 WHERE user_id = $3"
                                 " AND revoked_at IS NULL RETURNING id",
                                 {clock_(), std::string(reason), user_id}))};
}

EndedSessions TokenService::revoke_others(db::Session& s, const std::string& user_id, const std::string& keep,
                                          std::string_view reason) {
  // `keep` is left out of both statements, so that session keeps its access tokens and stays open.
  s.execute(
      "DELETE FROM access_tokens WHERE session_id IN (SELECT id FROM auth_sessions WHERE user_id = $1 AND id <> $2)",
      {user_id, keep});
  return {user_id,
          first_column(s.execute("UPDATE auth_sessions SET revoked_at = $1, revoked_reason = $2 WHERE user_id = $3"
                                 " AND id <> $4 AND revoked_at IS NULL RETURNING id",
                                 {clock_(), std::string(reason), user_id, keep}))};
}

void TokenService::announce(const EndedSessions& ended) {
  // The cache is cleared before the listener runs, so a listener that checks one of these tokens
  // does not get the old answer.
  recent_.forget_sessions(ended.session_ids);
  // on_ended_ is empty by default, and calling an empty std::function throws.
  if (on_ended_ && !ended.session_ids.empty()) on_ended_(ended);
}

}  // namespace orvanta::auth
