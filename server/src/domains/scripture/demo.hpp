#pragma once
#include "module/module.hpp"

namespace orvanta::scripture {

// A verse collection for the demo's first reader, so the collection screens have something to show.
void seed_demo_collection(app::SeedContext& context);

}  // namespace orvanta::scripture
