#include "auth/sign_in_throttle.hpp"

#include "core/time.hpp"
#include "http/client_address.hpp"

namespace orvanta::auth {
namespace {

std::string pair_key(const std::string& account, const std::string& client) { return account + '\n' + client; }

}  // namespace

SignInThrottle::SignInThrottle(const http::LimiterFactory& limiters)
    : by_pair_(limiters("sign-in failures by account and address", 5, 15 * kMinuteMs)),
      by_client_(limiters("sign-in failures by address", 20, 15 * kMinuteMs)),
      by_account_(limiters("sign-in failures by account", 20, 15 * kMinuteMs)),
      paced_(limiters("sign-in attempts of a paced account", 1, 5 * kSecondMs)),
      known_(limiters("sign-ins by account and address", 1, 30 * 24 * 60 * kMinuteMs)) {}

bool SignInThrottle::allowed(const std::string& account, const std::string& address) {
  const auto client = http::limit_key(address);
  const auto pair = pair_key(account, client);
  if (by_pair_->exceeded(pair) || by_client_->exceeded(client)) return false;
  if (!by_account_->exceeded(account)) return true;
  // Guessing from many addresses gets one try every few seconds; an address that signed in to
  // the account before keeps a pace of its own, so a stranger cannot hold the owner's.
  return paced_->try_record(known_->exceeded(pair) ? pair : account);
}

void SignInThrottle::failed(const std::string& account, const std::string& address) {
  const auto client = http::limit_key(address);
  by_pair_->record(pair_key(account, client));
  by_client_->record(client);
  by_account_->record(account);
}

void SignInThrottle::succeeded(const std::string& account, const std::string& address) {
  const auto pair = pair_key(account, http::limit_key(address));
  by_pair_->clear(pair);
  known_->clear(pair);  // one event per pair, the latest: the window counts from the last sign-in
  known_->record(pair);
}

}  // namespace orvanta::auth
