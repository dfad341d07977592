#pragma once
#include <memory>

#include "http/router.hpp"
#include "seminary/context.hpp"

namespace orvanta::seminary {

// The caller's own progress in a lesson: the read and the player's reports.
void add_progress_routes(http::Router& router, const std::shared_ptr<const SeminaryContext>& seminary);

}  // namespace orvanta::seminary
