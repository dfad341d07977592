#pragma once
#include "app/module.hpp"

namespace orvanta::audit {

// The audit log's table. Other domains write and read it through audit/log.hpp.
app::Module module();

}  // namespace orvanta::audit
