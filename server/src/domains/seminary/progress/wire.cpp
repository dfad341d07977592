/*
 * Builds the JSON object that describes a learner's progress, with the intervals as [start, end]
 * pairs like the stored text; a lesson watched in part still has the status "not_started".
 */
#include "seminary/progress/wire.hpp"

#include <boost/json.hpp>

namespace orvanta::seminary {

boost::json::object progress_json(const LessonProgress& progress) {
  boost::json::array watched;
  watched.reserve(progress.watched.size());
  for (const auto& interval : progress.watched) watched.push_back(boost::json::array{interval.start, interval.end});
  return {{"lastPosition", progress.last_position},
          {"watchedIntervals", std::move(watched)},
          {"watchedSeconds", progress.watched_seconds},
          {"status", progress.completed ? "completed" : "not_started"}};
}

}  // namespace orvanta::seminary
