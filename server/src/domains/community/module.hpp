#pragma once
#include "module/module.hpp"

namespace orvanta::community {

// Conversations of an organization: their participants, messages and read markers.
app::Module module();

}  // namespace orvanta::community
