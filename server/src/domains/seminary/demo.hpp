#pragma once
#include "module/module.hpp"

namespace orvanta::seminary {

// Demo data: in both demo organizations, a published course with text lessons the assistant can
// quote and quizzes can be written from, and a published timed quiz. Idempotent. Takes the
// organizations and the authors from the context (the organizations and auth seeds run first).
void seed_demo_course(app::SeedContext& seed);

}  // namespace orvanta::seminary
