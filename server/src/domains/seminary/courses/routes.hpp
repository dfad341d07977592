#pragma once
#include <memory>

#include "http/router.hpp"
#include "seminary/context.hpp"
#include "seminary/courses/store.hpp"

namespace orvanta::seminary {

// Courses, their modules and lessons, and enrolment, under /api/organizations/{orgId}/courses.
void add_course_routes(http::Router& router, const std::shared_ptr<const SeminaryContext>& seminary);

// The caller of an organization call as the seminary sees them: contributors and up are authors.
Viewer viewer_of(const http::Context& context);

}  // namespace orvanta::seminary
