#pragma once
#include "module/module.hpp"

namespace orvanta::scripture {

// The Bible texts, cross-references and calls: /api/bible/…
app::Module module();

}  // namespace orvanta::scripture
