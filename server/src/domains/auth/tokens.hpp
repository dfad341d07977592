#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "auth/token_cache.hpp"
#include "core/clock.hpp"
#include "db/database.hpp"
#include "http/principal.hpp"
#include "http/rate_limiter.hpp"

namespace orvanta::auth {

struct TokenLifetimes {
  std::int64_t access_ms = 15 * 60 * 1000;
  std::int64_t refresh_ms = 30LL * 24 * 3600 * 1000;
};

// How long a replaced refresh token still answers with its successors: two tabs of the browser
// edition share the cookie, and both may refresh at the same moment.
inline constexpr std::int64_t kRotationGraceMs = 10'000;
// Renewals by a bearer access token alone, per session, within kRenewalWindowMs.
inline constexpr int kRenewalsPerWindow = 20;
inline constexpr std::int64_t kRenewalWindowMs = 15 * 60 * 1000;
// How long an access token found valid is trusted without asking the database again; ends this
// process is told of apply at once.
inline constexpr std::int64_t kTokenRecheckMs = 10'000;

struct IssuedTokens {
  std::string user_id;
  std::string session_id;
  std::string access_token;
  std::optional<std::string> refresh_token;  // absent when only the access token was renewed
};

// Sessions that were just ended, all of one user.
struct EndedSessions {
  std::string user_id;
  std::vector<std::string> session_ids;
};

// Sign-in sessions and their tokens. Tokens are opaque random values; only their SHA-256
// is stored. Each sign-in is a session (a refresh-token family): a refresh token works once
// and is replaced by a new one; presenting an already replaced token means it was copied,
// so the whole session is revoked — unless it comes back within kRotationGraceMs, when it
// gets the same successors again. A session ends at the refresh lifetime counted from its
// sign-in or its last rotation; no access token outlives that end.
class TokenService {
 public:
  // Told of every session that ends (sign-out, reuse, password reset or change), once the
  // change is committed, so that whatever was opened with it can be closed.
  using OnEnded = std::function<void(const EndedSessions&)>;

  TokenService(db::Database& db, TokenLifetimes lifetimes, Clock clock = system_now_ms, OnEnded on_ended = {});

  // Opens a session for the user inside the caller's transaction.
  IssuedTokens start_session(db::Session& session, const std::string& user_id);
  // Rotates a refresh token; nullopt when it is unknown, expired, revoked or reused.
  std::optional<IssuedTokens> rotate(const std::string& refresh_token);
  // Replaces a still valid access token with a fresh one of the same session (no new refresh
  // token), never past the session's end; nullopt when it is not valid. Throws HttpError 429
  // when the session renews this way too often.
  std::optional<IssuedTokens> renew_access(const std::string& access_token);
  // The session of a valid access token; a token found valid moments ago is not looked up again.
  std::optional<http::Principal> authenticate(std::string_view access_token);
  // The same, always asking the database (the periodic check of open sockets).
  std::optional<http::Principal> authenticate_fresh(std::string_view access_token);
  // Sessions another server process ended: their tokens are no longer trusted here either.
  void forget_sessions(const std::vector<std::string>& session_ids);

  void revoke_session(const std::string& session_id, std::string_view reason);
  // The session a refresh token belongs to, if the token is known.
  std::optional<std::string> session_of_refresh_token(const std::string& refresh_token);
  // Ends every session of the user inside the caller's transaction (e.g. after a password
  // reset); the caller announces the result once committed.
  EndedSessions revoke_all(db::Session& session, const std::string& user_id, std::string_view reason);
  // Ends every session of the user but `keep` inside the caller's transaction (a password change).
  EndedSessions revoke_others(db::Session& session, const std::string& user_id, const std::string& keep,
                              std::string_view reason);
  // Tells the listener of sessions ended by a committed transaction.
  void announce(const EndedSessions& ended);

 private:
  void insert_access(db::Session& session, const std::string& session_id, const std::string& token,
                     std::int64_t expires_at);
  void insert_refresh(db::Session& session, const std::string& session_id, const std::string& token, std::int64_t now,
                      std::int64_t expires_at);
  std::int64_t access_expiry(std::int64_t now, std::int64_t session_end) const;
  // The database's answer for a token hash, remembered for the next calls.
  std::optional<http::Principal> look_up(const std::string& hash);

  db::Database& db_;
  TokenLifetimes lifetimes_;
  Clock clock_;
  OnEnded on_ended_;
  http::RateLimiter renewals_;
  TokenCache recent_;
};

}  // namespace orvanta::auth
