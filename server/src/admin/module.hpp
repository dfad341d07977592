#pragma once
#include "app/module.hpp"

namespace orvanta::admin {

// Platform staff with their roles and areas: /api/admin/…
app::Module module();

}  // namespace orvanta::admin
