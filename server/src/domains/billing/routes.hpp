#pragma once
#include <memory>

#include "billing/provider.hpp"
#include "http/router.hpp"
#include "module/services.hpp"

namespace orvanta::billing {

// An organization's plan: GET /api/organizations/{orgId}/billing (any member) and POST
// …/billing/checkout (admins), which opens the provider's payment page. The provider adds its
// own routes (its page, its notices).
void add_routes(http::Router& router, app::Services& services, std::shared_ptr<CheckoutProvider> provider);

}  // namespace orvanta::billing
