#pragma once
#include "http/router.hpp"
#include "module/services.hpp"

namespace orvanta::organizations {

// The organization calls: creating, reading and editing organizations, their members and their
// enabled features. Those about one organization are scoped (scope.hpp). Adding a member, changing
// a member's role and removing one are announced on `services.events` (membership_events.hpp).
void add_routes(http::Router& router, app::Services& services);

}  // namespace orvanta::organizations
