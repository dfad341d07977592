#pragma once
#include "module/module.hpp"

namespace orvanta::organizations {

// Organizations, their members with roles and their feature flags: /api/organizations…
app::Module module();

}  // namespace orvanta::organizations
