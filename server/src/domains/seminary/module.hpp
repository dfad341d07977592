#pragma once
#include "module/module.hpp"

namespace orvanta::seminary {

// Courses with their modules and lessons, enrolment, quizzes and the AI assistant.
app::Module module();

}  // namespace orvanta::seminary
