#pragma once
#include "module/module.hpp"

namespace orvanta::seminary {

// Demo data: in both demo organizations, a published course with text lessons the assistant can
// quote and quizzes can be written from, and a published timed quiz. Idempotent.
void seed_demo_course(app::SeedContext& seed);

}  // namespace orvanta::seminary
