#pragma once
#include "app/module.hpp"

namespace orvanta::storage {

// File storage: upload forms and their files, the upload and download calls, and the sweep
// of what was never used. Installs `Services::files` for the domains after it.
app::Module module();

}  // namespace orvanta::storage
