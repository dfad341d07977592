#pragma once
#include "module/module.hpp"

namespace orvanta::billing {

// Organization plans and their payment: /api/organizations/{orgId}/billing…, the provider's
// pages and notices.
app::Module module();

}  // namespace orvanta::billing
