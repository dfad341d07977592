#include "auth/sign_in_throttle.hpp"
#include "core/time.hpp"

namespace orvanta::auth {
namespace {

std::string pair_key(const std::string& account, const std::string& client) { return account + '\n' + client; }

}  // namespace

SignInThrottle::SignInThrottle(const http::LimiterFactory& limiters)
    : by_pair_(limiters("sign-in failures by account and address", 5, 15 * kMinuteMs)),
      by_client_(limiters("sign-in failures by address", 20, 15 * kMinuteMs)),
      by_account_(limiters("sign-in failures by account", 20, 15 * kMinuteMs)),
      paced_(limiters("sign-in attempts of a paced account", 1, 5 * kSecondMs)) {}

bool SignInThrottle::allowed(const std::string& account, const std::string& client) {
  if (by_pair_->exceeded(pair_key(account, client)) || by_client_->exceeded(client)) return false;
  // Guessing from many addresses gets one try every few seconds; the owner's own try still
  // gets through within seconds.
  return !by_account_->exceeded(account) || paced_->try_record(account);
}

void SignInThrottle::failed(const std::string& account, const std::string& client) {
  by_pair_->record(pair_key(account, client));
  by_client_->record(client);
  by_account_->record(account);
}

void SignInThrottle::succeeded(const std::string& account, const std::string& client) {
  by_pair_->clear(pair_key(account, client));
}

}  // namespace orvanta::auth
