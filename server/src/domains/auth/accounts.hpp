#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "auth/public/users.hpp"
#include "auth/sign_in_throttle.hpp"
#include "auth/tokens.hpp"
#include "core/clock.hpp"
#include "db/database.hpp"
#include "http/rate_limiter.hpp"
#include "mail/mailer.hpp"

namespace orvanta::auth {

// Accounts: sign-up, sign-in, password recovery and e-mail verification. Throws
// http::HttpError with the sentence to show when a request is refused.
class Accounts {
 public:
  using BaseUrl = std::function<std::string()>;
  // `limiters` keep the sign-in and reset counts (shared by every server on PostgreSQL).
  Accounts(db::Database& db, TokenService& tokens, mail::Mailer& mailer, BaseUrl base_url,
           const http::LimiterFactory& limiters, Clock clock = system_now_ms);

  std::pair<User, IssuedTokens> register_user(const Registration& registration);
  // Checks the password; refuses (401, or 429 while SignInThrottle holds the attempt back)
  // with the same sentence whether or not the address exists. `client`: the caller's address.
  std::pair<User, IssuedTokens> login(const std::string& email, const std::string& password, const std::string& client);
  // Sends a reset link when the address has an account; the caller answers the same either way.
  void request_password_reset(const std::string& email);
  void reset_password(const std::string& token, const std::string& password);
  // For a signed-in user: checks the current password (400 when wrong) and keeps only this session.
  void change_password(const http::Principal& caller, const std::string& current_password,
                       const std::string& new_password);
  void verify_email(const std::string& token);
  std::optional<User> find(const std::string& user_id);

 private:
  void send_verification(db::Session& s, const User& user);
  // Stores a new password hash; ends the user's reset links and every session but `keep`.
  EndedSessions replace_password(db::Session& s, const std::string& user_id, const std::string& hash,
                                 const std::optional<std::string>& keep);
  std::string issue_one_time(db::Session& s, const std::string& user_id, std::string_view purpose,
                             std::int64_t lifetime_ms);

  db::Database& db_;
  TokenService& tokens_;
  mail::Mailer& mailer_;
  BaseUrl base_url_;
  Clock clock_;
  SignInThrottle sign_in_throttle_;
  std::unique_ptr<http::Limiter> resets_by_address_;
};

}  // namespace orvanta::auth
