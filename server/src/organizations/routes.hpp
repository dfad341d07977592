#pragma once
#include "app/services.hpp"
#include "http/router.hpp"

namespace orvanta::organizations {

// The organization calls: creating, reading and editing organizations, their members and their
// enabled features. Each checks the caller's role through require_member first.
void add_routes(http::Router& router, app::Services& services);

}  // namespace orvanta::organizations
