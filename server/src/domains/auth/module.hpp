#pragma once
#include "module/module.hpp"

namespace orvanta::auth {

// Accounts, sign-in sessions and their tokens: /api/auth/…
app::Module module();

}  // namespace orvanta::auth
