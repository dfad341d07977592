/*
 * Keeps sign-in sessions in auth_sessions and ties each access and refresh token to one of them by
 * session id. start_session creates the row and the first pair, rotate trades a refresh token for
 * a new pair, and renew_access adds an access token alone. authenticate joins token to session on
 * each call, so setting revoked_at shuts out the session's access tokens even before their rows
 * are deleted. Methods that take a db::Session work in the caller's transaction; the others use
 * db_ themselves.
 */
#include "auth/tokens.hpp"

#include "core/crypto.hpp"
#include "core/log.hpp"

namespace orvanta::auth {

TokenService::TokenService(db::Database& db, TokenLifetimes lifetimes, Clock clock)
    : db_(db), lifetimes_(lifetimes), clock_(std::move(clock)) {}

// Returns the plain token, which exists only in this return value because the row holds its hash.
// With the default lifetime of 900000 ms, a now of 1000000 gives expires_at 1900000.
std::string TokenService::issue_access(db::Session& s, const std::string& session_id, std::int64_t now) {
  std::string token = crypto::random_token();
  s.execute("INSERT INTO access_tokens (token_hash, session_id, expires_at) VALUES ($1, $2, $3)",
            {crypto::token_hash(token), session_id, now + lifetimes_.access_ms});
  return token;
}

std::string TokenService::issue_refresh(db::Session& s, const std::string& session_id, std::int64_t now) {
  std::string token = crypto::random_token();
  s.execute("INSERT INTO refresh_tokens (token_hash, session_id, created_at, expires_at) VALUES ($1, $2, $3, $4)",
            {crypto::token_hash(token), session_id, now, now + lifetimes_.refresh_ms});
  return token;
}

// The session row goes in before the tokens, which refer to its id. One clock reading serves all
// three rows, so both lifetimes count from the session's created_at.
IssuedTokens TokenService::start_session(db::Session& s, const std::string& user_id) {
  const auto now = clock_();
  IssuedTokens issued{user_id, crypto::random_id(), {}, {}};
  s.execute("INSERT INTO auth_sessions (id, user_id, created_at) VALUES ($1, $2, $3)",
            {issued.session_id, user_id, now});
  issued.access_token = issue_access(s, issued.session_id, now);
  issued.refresh_token = issue_refresh(s, issued.session_id, now);
  return issued;
}

// The transaction settles on an outcome and makes the writes of a successful rotation. Callers get
// nullopt for refused and reused alike; the difference is that reuse also logs and revokes the
// session.
std::optional<IssuedTokens> TokenService::rotate(const std::string& refresh_token) {
  if (refresh_token.empty()) return std::nullopt;
  const std::string hash = crypto::token_hash(refresh_token);
  enum class Outcome { refused, reused, rotated };
  IssuedTokens issued;
  const Outcome outcome = db_.transaction([&](db::Session& s) {
    const auto now = clock_();
    const auto found = s.execute(
        "SELECT r.session_id, r.expires_at, r.rotated_at, a.user_id, a.revoked_at FROM refresh_tokens r"
        " JOIN auth_sessions a ON a.id = r.session_id WHERE r.token_hash = $1",
        {hash});
    if (found.empty()) return Outcome::refused;
    const auto& row = found.one();
    // Copied out before the checks because the reuse branch after the transaction needs the
    // session id.
    issued.session_id = row.text(0);
    issued.user_id = row.text(3);
    // The order of these checks matters. A session already revoked is refused without being logged
    // and revoked again, and a replaced token counts as reused even when it has expired as well. A
    // token whose expires_at equals now is already expired.
    if (!row.is_null(4)) return Outcome::refused;
    if (!row.is_null(2)) return Outcome::reused;
    if (row.integer(1) <= now) return Outcome::refused;
    // Only one of two concurrent uses of the same token can win this update.
    const auto marked = s.execute(
        "UPDATE refresh_tokens SET rotated_at = $1 WHERE token_hash = $2 AND rotated_at IS NULL", {now, hash});
    // Zero affected rows means another request rotated the token after the SELECT above, so this
    // one is treated as reuse and the session is revoked.
    if (marked.affected != 1) return Outcome::reused;
    // Clears out this session's expired access tokens. Those still valid stay usable until their
    // own expiry, so a request under way with the old one isn't cut off by the rotation.
    s.execute("DELETE FROM access_tokens WHERE session_id = $1 AND expires_at <= $2", {issued.session_id, now});
    issued.access_token = issue_access(s, issued.session_id, now);
    issued.refresh_token = issue_refresh(s, issued.session_id, now);
    return Outcome::rotated;
  });
  if (outcome == Outcome::rotated) return issued;
  if (outcome == Outcome::reused) {
    log::line("auth: a replaced refresh token was presented again; session " + issued.session_id + " revoked");
    // Done after the transaction above has ended, since revoke_session opens one of its own.
    revoke_session(issued.session_id, "refresh token reused");
  }
  return std::nullopt;
}

// The access token presented is not replaced: it keeps working until it expires, next to the new
// one. An expired token can't be renewed here, because authenticate refuses it first.
std::optional<IssuedTokens> TokenService::renew_access(const std::string& access_token) {
  const auto principal = authenticate(access_token);
  if (!principal) return std::nullopt;
  return db_.transaction([&](db::Session& s) -> std::optional<IssuedTokens> {
    const auto now = clock_();
    // The session may have been revoked since the check above.
    if (s.execute("SELECT 1 FROM auth_sessions WHERE id = $1 AND revoked_at IS NULL", {principal->session_id}).empty())
      return std::nullopt;
    return IssuedTokens{principal->user_id, principal->session_id, issue_access(s, principal->session_id, now), {}};
  });
}

// Unknown, expired and revoked all come out as no row, so the caller can't tell them apart.
std::optional<http::Principal> TokenService::authenticate(std::string_view access_token) {
  if (access_token.empty()) return std::nullopt;
  const auto found = db_.execute(
      "SELECT a.user_id, a.id FROM access_tokens t JOIN auth_sessions a ON a.id = t.session_id"
      " WHERE t.token_hash = $1 AND t.expires_at > $2 AND a.revoked_at IS NULL",
      {crypto::token_hash(access_token), clock_()});
  if (found.empty()) return std::nullopt;
  return http::Principal{found.one().text(0), found.one().text(1)};
}

void TokenService::revoke_session(const std::string& session_id, std::string_view reason) {
  db_.transaction([&](db::Session& s) {
    // The revoked_at IS NULL condition keeps the time and reason of the first revocation when the
    // session is revoked again.
    s.execute("UPDATE auth_sessions SET revoked_at = $1, revoked_reason = $2 WHERE id = $3 AND revoked_at IS NULL",
              {clock_(), std::string(reason), session_id});
    s.execute("DELETE FROM access_tokens WHERE session_id = $1", {session_id});
  });
}

// Looks at the hash alone, so a token that is expired, already rotated or from a revoked session
// still leads to its session id.
std::optional<std::string> TokenService::session_of_refresh_token(const std::string& refresh_token) {
  const auto found =
      db_.execute("SELECT session_id FROM refresh_tokens WHERE token_hash = $1", {crypto::token_hash(refresh_token)});
  if (found.empty()) return std::nullopt;
  return found.one().text(0);
}

// Refresh token rows are left in place; rotate refuses them because it reads revoked_at of their
// session.
void TokenService::revoke_all(db::Session& s, const std::string& user_id, std::string_view reason) {
  s.execute("DELETE FROM access_tokens WHERE session_id IN (SELECT id FROM auth_sessions WHERE user_id = $1)",
            {user_id});
  s.execute("UPDATE auth_sessions SET revoked_at = $1, revoked_reason = $2 WHERE user_id = $3 AND revoked_at IS NULL",
            {clock_(), std::string(reason), user_id});
}

// Both statements need the same id <> keep condition: without it in the DELETE, the kept session
// would lose its access tokens while still counting as open.
void TokenService::revoke_others(db::Session& s, const std::string& user_id, const std::string& keep,
                                 std::string_view reason) {
  s.execute(
      "DELETE FROM access_tokens WHERE session_id IN (SELECT id FROM auth_sessions WHERE user_id = $1 AND id <> $2)",
      {user_id, keep});
  s.execute(
      "UPDATE auth_sessions SET revoked_at = $1, revoked_reason = $2 WHERE user_id = $3 AND id <> $4"
      " AND revoked_at IS NULL",
      {clock_(), std::string(reason), user_id, keep});
}

}  // namespace orvanta::auth
