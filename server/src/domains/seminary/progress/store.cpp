/*
 * Keeps the lesson_progress row of a member and lesson. A report makes sure the row exists, reads
 * it back, joins the new intervals to the kept ones with the helpers of watched.hpp and writes the
 * result. A lesson can be completed by such a report or directly by complete_lesson, and either
 * way an earlier completion time stays. The writers run several statements that belong together,
 * so they need to be called inside a transaction.
 */
#include "seminary/progress/store.hpp"

namespace orvanta::seminary {
namespace {

constexpr const char* kSelect =
    "SELECT last_position, watched_intervals, watched_seconds, completed_at FROM lesson_progress "
    "WHERE lesson_id = $1 AND user_id = $2";

// Reads columns by position, so it must follow the order of kSelect. Of completed_at just its
// presence matters here.
LessonProgress progress_of(const db::Row& row) {
  return {row.integer(0), intervals_of(row.text(1)), row.integer(2), !row.is_null(3)};
}

// An existing row is left as it is. A new one takes the table's defaults for the columns not
// named, and its watched_intervals must then be text intervals_of can parse.
void ensure_record(db::Session& s, const std::string& lesson_id, const std::string& user_id, std::int64_t now) {
  s.execute(
      "INSERT INTO lesson_progress (lesson_id, user_id, updated_at) VALUES ($1, $2, $3) "
      "ON CONFLICT (user_id, lesson_id) DO NOTHING",
      {lesson_id, user_id, now});
}

}  // namespace

LessonProgress read_progress(db::Session& s, const std::string& lesson_id, const std::string& user_id) {
  const auto found = s.execute(kSelect, {lesson_id, user_id});
  if (found.empty()) return {};
  return progress_of(found.rows.front());
}

LessonProgress add_report(db::Session& s, const std::string& lesson_id, const std::string& user_id,
                          const std::vector<Interval>& intervals, std::int64_t last_position,
                          std::optional<std::int64_t> duration, std::int64_t now) {
  ensure_record(s, lesson_id, user_id, now);
  // PostgreSQL: a second report waits here until the first commits, then reads what it wrote.
  // SQLite runs one writing transaction at a time.
  const std::string lock = s.backend() == db::Backend::postgres ? " FOR UPDATE" : "";
  auto progress = progress_of(s.execute(std::string(kSelect) + lock, {lesson_id, user_id}).one());
  auto all = std::move(progress.watched);
  // Cut before joining: with a duration of 100, a reported [90, 130] adds [90, 100].
  const auto reported = clamped(intervals, duration);
  all.insert(all.end(), reported.begin(), reported.end());
  progress.watched = merged(std::move(all));
  progress.watched_seconds = covered_seconds(progress.watched);
  progress.last_position = last_position;
  // Without a duration a report never completes the lesson, whatever it covers.
  const bool completes = !progress.completed && duration && watched_enough(progress.watched_seconds, *duration);
  s.execute(
      "UPDATE lesson_progress SET last_position = $3, watched_intervals = $4, watched_seconds = $5, "
      "completed_at = COALESCE(completed_at, $6), updated_at = $7 WHERE lesson_id = $1 AND user_id = $2",
      {lesson_id, user_id, progress.last_position, intervals_text(progress.watched), progress.watched_seconds,
       completes ? db::Param(now) : db::Param(nullptr), now});
  progress.completed = progress.completed || completes;
  return progress;
}

void complete_lesson(db::Session& s, const std::string& lesson_id, const std::string& user_id, std::int64_t now) {
  ensure_record(s, lesson_id, user_id, now);
  s.execute(
      "UPDATE lesson_progress SET completed_at = $3, updated_at = $3 "
      "WHERE lesson_id = $1 AND user_id = $2 AND completed_at IS NULL",
      {lesson_id, user_id, now});
}

}  // namespace orvanta::seminary
