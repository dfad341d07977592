#pragma once
#include <optional>
#include <string>

#include "core/clock.hpp"
#include "db/database.hpp"
#include "http/router.hpp"

namespace orvanta::auth {

struct TokenLifetimes {
  std::int64_t access_ms = 15 * 60 * 1000;
  std::int64_t refresh_ms = 30LL * 24 * 3600 * 1000;
};

struct IssuedTokens {
  std::string user_id;
  std::string session_id;
  std::string access_token;
  std::optional<std::string> refresh_token;  // absent when only the access token was renewed
};

// Sign-in sessions and their tokens. Tokens are opaque random values; only their SHA-256
// is stored. Each sign-in is a session (a refresh-token family): a refresh token works once
// and is replaced by a new one; presenting an already replaced token means it was copied,
// so the whole session is revoked.
class TokenService {
 public:
  TokenService(db::Database& db, TokenLifetimes lifetimes, Clock clock = system_now_ms);

  // Opens a session for the user inside the caller's transaction.
  IssuedTokens start_session(db::Session& session, const std::string& user_id);
  // Rotates a refresh token; nullopt when it is unknown, expired, revoked or reused.
  std::optional<IssuedTokens> rotate(const std::string& refresh_token);
  // A fresh access token for the session of a still valid access token (no new refresh token).
  std::optional<IssuedTokens> renew_access(const std::string& access_token);
  std::optional<http::Principal> authenticate(std::string_view access_token);

  void revoke_session(const std::string& session_id, std::string_view reason);
  // The session a refresh token belongs to, if the token is known.
  std::optional<std::string> session_of_refresh_token(const std::string& refresh_token);
  // Ends every session of the user inside the caller's transaction (e.g. after a password reset).
  void revoke_all(db::Session& session, const std::string& user_id, std::string_view reason);
  // Ends every session of the user but `keep` inside the caller's transaction (a password change).
  void revoke_others(db::Session& session, const std::string& user_id, const std::string& keep,
                     std::string_view reason);

 private:
  std::string issue_access(db::Session& session, const std::string& session_id, std::int64_t now);
  std::string issue_refresh(db::Session& session, const std::string& session_id, std::int64_t now);

  db::Database& db_;
  TokenLifetimes lifetimes_;
  Clock clock_;
};

}  // namespace orvanta::auth
