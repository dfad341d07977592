#pragma once
#include "module/module.hpp"

namespace orvanta::app {

// The shared services as modules of the server: their tables, their calls and their commands.
// They sit below the module layer, so the composition root wraps them.
Module audit_module();
Module storage_module();  // installs Services::files for the domains after it

}  // namespace orvanta::app
