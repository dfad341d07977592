#pragma once
#include <functional>

#include "http/message.hpp"

namespace orvanta::http {

// The answer of a call that waits on another server: `wait` runs on a thread of its own, off the
// worker pool, and returns the step that makes the answer (see Awaited); what it throws becomes
// the call's error answer. The caller bounds how many such calls run at once.
Response answer_later(std::function<AnswerStep()> wait);

}  // namespace orvanta::http
