#pragma once
#include <memory>

#include "http/router.hpp"
#include "seminary/context.hpp"

namespace orvanta::seminary {

// The assistant's conversations and monthly usage under /api/organizations/{orgId}/ai, and
// writing a lesson's quiz (POST /api/organizations/{orgId}/quizzes/generate). An answered
// question and a written quiz each count as a use of the assistant.
void add_assistant_routes(http::Router& router, const std::shared_ptr<const SeminaryContext>& seminary);

}  // namespace orvanta::seminary
