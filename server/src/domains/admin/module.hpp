#pragma once
#include "module/module.hpp"

namespace orvanta::admin {

// Platform staff with their roles and areas: /api/admin/…
app::Module module();

}  // namespace orvanta::admin
