#pragma once
#include "app/module.hpp"

namespace orvanta::scripture {

// The Bible texts, cross-references and calls: /api/bible/…
app::Module module();

}  // namespace orvanta::scripture
