#pragma once
#include <memory>
#include <string_view>

#include "auth/accounts.hpp"
#include "auth/tokens.hpp"
#include "http/router.hpp"
#include "module/services.hpp"

namespace orvanta::auth {

// Name of the HttpOnly cookie that carries the refresh token in the browser edition.
inline constexpr std::string_view kRefreshCookie = "orvanta_refresh";

// /api/auth/… (sign-up, sign-in, sessions, recovery, verification) and the signed-in user's own
// account: /api/users/me and /api/users/me/password.
void add_routes(http::Router& router, app::Services& services, std::shared_ptr<Accounts> accounts,
                std::shared_ptr<TokenService> tokens, const TokenLifetimes& lifetimes);

}  // namespace orvanta::auth
