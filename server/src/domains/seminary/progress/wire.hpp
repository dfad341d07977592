#pragma once
#include <boost/json/object.hpp>

#include "seminary/progress/store.hpp"

namespace orvanta::seminary {

// {"lastPosition", "watchedIntervals", "watchedSeconds", "status"}: "completed" or "not_started".
boost::json::object progress_json(const LessonProgress& progress);

}  // namespace orvanta::seminary
