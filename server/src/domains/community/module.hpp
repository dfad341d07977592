#pragma once
#include "module/module.hpp"

namespace orvanta::community {

// Conversations of an organization (participants, messages, read markers, live events) and
// groups of users across the platform (members, reading plans, check-ins, posts).
app::Module module();

}  // namespace orvanta::community
