#pragma once
#include "module/module.hpp"

namespace orvanta::app {

// GET /api/health: whether the server and its database answer (used by the run command
// and by load balancers).
Module health_module();

}  // namespace orvanta::app
