/*
 * Checks a player's report and does the arithmetic on watched intervals, with no database or clock
 * involved. A request body goes through read_report, which yields either typed values or the
 * sentence to answer with. Intervals are then cut to the duration, merged and summed, and the sum
 * decides whether the lesson counts as completed. The last two functions turn intervals into JSON
 * text for storage and back.
 */
#include "seminary/progress/watched.hpp"

#include <algorithm>
#include <boost/json.hpp>
#include <cmath>
#include <limits>

namespace orvanta::seminary {
namespace {

namespace json = boost::json;

// A whole, non-negative number of seconds as JSON carries it (3 or 3.0), or nullopt.
std::optional<std::int64_t> whole_seconds(const json::value& value) {
  if (value.is_int64()) return value.get_int64() >= 0 ? std::optional(value.get_int64()) : std::nullopt;
  if (value.is_uint64()) {
    // Checked before the cast, since a larger value would come out negative as a signed integer.
    if (value.get_uint64() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(value.get_uint64());
  }
  if (value.is_double()) {
    const double number = value.get_double();
    // Beyond 2^53 a double no longer tells whole numbers apart.
    if (!std::isfinite(number) || number < 0 || number > 9.0e15 || std::floor(number) != number) return std::nullopt;
    return static_cast<std::int64_t>(number);
  }
  return std::nullopt;
}

std::optional<double> position(const json::value& value) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.to_number<double>();
  if (!std::isfinite(number) || number < 0) return std::nullopt;
  return number;
}

}  // namespace

std::variant<ProgressReport, std::string> read_report(const json::value& body) {
  const auto* object = body.if_object();
  if (!object) return std::string(text::bad_report);
  // An unknown field refuses the whole report before the values are looked at.
  for (const auto& field : *object)
    if (field.key() != "currentTime" && field.key() != "watchedIntervals") return std::string(text::bad_report);
  ProgressReport report{0, {}};
  const auto* time = object->if_contains("currentTime");
  const auto current = time ? position(*time) : std::nullopt;
  if (!current) return std::string(text::bad_position);
  report.current_time = *current;
  const auto* list = object->if_contains("watchedIntervals");
  if (!list || !list->is_array()) return std::string(text::bad_intervals);
  // The count is checked before reserving memory and walking the pairs.
  if (list->get_array().size() > kMaxReportedIntervals) return std::string(text::too_many_intervals);
  report.intervals.reserve(list->get_array().size());
  for (const auto& pair : list->get_array()) {
    const auto* bounds = pair.if_array();
    if (!bounds || bounds->size() != 2) return std::string(text::bad_intervals);
    const auto start = whole_seconds((*bounds)[0]);
    const auto end = whole_seconds((*bounds)[1]);
    if (!start || !end || *start > *end) return std::string(text::bad_intervals);
    report.intervals.push_back({*start, *end});
  }
  return report;
}

std::vector<Interval> merged(std::vector<Interval> intervals) {
  // Sorted by start, an interval can only join the last one in the result, so one pass is enough:
  // [20, 30], [0, 10], [10, 15] become [0, 15], [20, 30].
  std::ranges::sort(intervals, [](const Interval& a, const Interval& b) { return a.start < b.start; });
  std::vector<Interval> result;
  for (const auto& interval : intervals) {
    if (!result.empty() && interval.start <= result.back().end)
      result.back().end = std::max(result.back().end, interval.end);
    else
      result.push_back(interval);
  }
  return result;
}

std::vector<Interval> clamped(std::vector<Interval> intervals, std::optional<std::int64_t> duration) {
  if (!duration || *duration <= 0) return intervals;
  for (auto& interval : intervals) {
    // An interval wholly past the end shrinks to nothing but stays in the list: with a duration of
    // 100, [120, 130] becomes [100, 100] and covers 0 seconds.
    interval.start = std::min(interval.start, *duration);
    interval.end = std::min(interval.end, *duration);
  }
  return intervals;
}

std::int64_t covered_seconds(const std::vector<Interval>& merged_intervals) {
  std::int64_t total = 0;
  // Needs merged input, as seconds shared by two intervals would be counted twice.
  for (const auto& interval : merged_intervals) total += interval.end - interval.start;
  return total;
}

std::int64_t resume_position(double current_time, std::optional<std::int64_t> duration) {
  // The cap keeps the cast to an integer defined for huge positions.
  const double capped = std::min(current_time, 9.0e15);
  auto seconds = static_cast<std::int64_t>(std::floor(capped));
  if (duration && *duration > 0) {
    // With a duration of 100, position 95 goes back to 0 and 94.9 resumes at 94. A video of five
    // seconds or less always resumes at 0.
    if (current_time >= static_cast<double>(*duration - 5)) return 0;
    seconds = std::min(seconds, *duration);
  }
  return seconds;
}

bool watched_enough(std::int64_t watched_seconds, std::int64_t duration) {
  // Integer arithmetic avoids rounding at the limit: for 100 seconds, 90 gives 900 >= 900 and
  // completes, while 89 gives 890 and does not.
  return duration > 0 && watched_seconds * 10 >= duration * 9;
}

std::string intervals_text(const std::vector<Interval>& intervals) {
  json::array list;
  list.reserve(intervals.size());
  for (const auto& interval : intervals) list.push_back(json::array{interval.start, interval.end});
  return json::serialize(list);
}

std::vector<Interval> intervals_of(const std::string& text) {
  std::vector<Interval> intervals;
  // Parsing throws on text that is not JSON, so this is meant for what intervals_text wrote, not
  // for a request body.
  const json::value stored = json::parse(text);
  for (const auto& pair : stored.as_array())
    intervals.push_back({pair.as_array()[0].to_number<std::int64_t>(), pair.as_array()[1].to_number<std::int64_t>()});
  return intervals;
}

}  // namespace orvanta::seminary
