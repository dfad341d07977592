#pragma once
#include <memory>

#include "app/services.hpp"
#include "auth/accounts.hpp"
#include "auth/tokens.hpp"
#include "http/router.hpp"

namespace orvanta::auth {

// Name of the HttpOnly cookie that carries the refresh token in the browser edition.
inline constexpr std::string_view kRefreshCookie = "orvanta_refresh";

void add_routes(http::Router& router, const app::Services& services, std::shared_ptr<Accounts> accounts,
                std::shared_ptr<TokenService> tokens);

}  // namespace orvanta::auth
