#pragma once
#include "module/module.hpp"

namespace orvanta::worship {

// The worship team's repertoire of songs, and what projects it.
app::Module module();

}  // namespace orvanta::worship
