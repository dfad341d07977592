#pragma once
#include "auth/tokens.hpp"
#include "core/settings.hpp"

namespace orvanta::auth {

// ORVANTA_ACCESS_TOKEN_TTL_S (15 minutes) and ORVANTA_REFRESH_TOKEN_TTL_S (30 days).
TokenLifetimes read_token_lifetimes(const Settings& settings);

}  // namespace orvanta::auth
