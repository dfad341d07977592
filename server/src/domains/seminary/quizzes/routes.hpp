#pragma once
#include <memory>

#include "http/router.hpp"
#include "seminary/context.hpp"

namespace orvanta::seminary {

// Quizzes under /api/organizations/{orgId}/quizzes: reading, the authors' edits, attempts and
// results. Writing one with the assistant is the assistant's (add_assistant_routes()).
void add_quiz_routes(http::Router& router, const std::shared_ptr<const SeminaryContext>& seminary);

}  // namespace orvanta::seminary
