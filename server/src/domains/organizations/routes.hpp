#pragma once
#include "http/router.hpp"
#include "module/services.hpp"

namespace orvanta::organizations {

// The organization calls: creating, reading and editing organizations, their members and their
// enabled features. Those about one organization are scoped (scope.hpp).
void add_routes(http::Router& router, app::Services& services);

}  // namespace orvanta::organizations
