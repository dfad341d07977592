/*
 * Reads both token lifetimes in seconds, bounded by one second to a day and one minute to 365
 * days, and returns milliseconds.
 */
#include "auth/settings.hpp"

namespace orvanta::auth {

TokenLifetimes read_token_lifetimes(const Settings& settings) {
  constexpr std::int64_t kSecond = 1000;
  const TokenLifetimes defaults;
  return {
      settings.number("ORVANTA_ACCESS_TOKEN_TTL_S", defaults.access_ms / kSecond, 1, 24 * 3600) * kSecond,
      settings.number("ORVANTA_REFRESH_TOKEN_TTL_S", defaults.refresh_ms / kSecond, 60, 365LL * 24 * 3600) * kSecond};
}

}  // namespace orvanta::auth
