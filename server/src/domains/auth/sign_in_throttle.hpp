#pragma once
#include <memory>
#include <string>

#include "http/rate_limiter.hpp"

namespace orvanta::auth {

// Who may try a password now. Failed sign-ins lock one account for one address and one address
// for every account (an IPv6 address counts by its /64). An account failing from many addresses
// is slowed to one attempt at a time across all of them, never closed; an address that signed in
// to it within the last 30 days keeps a pace of its own: a stranger cannot keep its owner out.
class SignInThrottle {
 public:
  explicit SignInThrottle(const http::LimiterFactory& limiters);

  // False: answer 429 without checking the password.
  bool allowed(const std::string& account, const std::string& client);
  void failed(const std::string& account, const std::string& client);
  void succeeded(const std::string& account, const std::string& client);

 private:
  std::unique_ptr<http::Limiter> by_pair_;     // one account from one address
  std::unique_ptr<http::Limiter> by_client_;   // one address, any account
  std::unique_ptr<http::Limiter> by_account_;  // one account, any address: past it, paced
  std::unique_ptr<http::Limiter> paced_;       // the paced account's one attempt per interval
  std::unique_ptr<http::Limiter> known_;       // account and address pairs that signed in
};

}  // namespace orvanta::auth
