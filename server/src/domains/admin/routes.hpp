#pragma once
#include "http/router.hpp"
#include "module/services.hpp"

namespace orvanta::admin {

// The platform staff's calls: /api/admin/…
void add_routes(http::Router& router, app::Services& services);

}  // namespace orvanta::admin
