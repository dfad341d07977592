#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "seminary/progress/watched.hpp"

// A learner's progress in a lesson: one record per member and lesson, only ever the caller's own.
namespace orvanta::seminary {

struct LessonProgress {
  std::int64_t last_position = 0;
  std::vector<Interval> watched;  // merged
  std::int64_t watched_seconds = 0;
  bool completed = false;
};

// The record, or the defaults (nothing watched, not completed) when there is none.
LessonProgress read_progress(db::Session& s, const std::string& lesson_id, const std::string& user_id);

// Adds a report to what is kept: the union of every report's intervals (never shrinking) and the
// reported position. Locks the record, so reports arriving together each add to the other's.
LessonProgress add_report(db::Session& s, const std::string& lesson_id, const std::string& user_id,
                          const std::vector<Interval>& intervals, std::int64_t last_position,
                          std::optional<std::int64_t> duration, std::int64_t now);

// Marks the lesson completed for the learner, once: a later call keeps the first time.
void complete_lesson(db::Session& s, const std::string& lesson_id, const std::string& user_id, std::int64_t now);

}  // namespace orvanta::seminary
