#pragma once
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// What a learner has watched of a lesson's video, and when the lesson counts as completed. Pure.
namespace orvanta::seminary {

inline constexpr std::size_t kMaxReportedIntervals = 10'000;

// Whole seconds, start <= end.
struct Interval {
  std::int64_t start;
  std::int64_t end;
  bool operator==(const Interval&) const = default;
};

// What one report of the player says.
struct ProgressReport {
  double current_time;  // seconds, with their fraction
  std::vector<Interval> intervals;
};

// The report in a request body ({"currentTime", "watchedIntervals"}), or the Spanish sentence of
// the first rule it breaks: a finite position not below 0, at most kMaxReportedIntervals pairs of
// whole seconds with 0 <= start <= end.
std::variant<ProgressReport, std::string> read_report(const boost::json::value& body);

// The intervals sorted and joined where they overlap or touch ([10, 20] and [20, 30] are one).
std::vector<Interval> merged(std::vector<Interval> intervals);
// Every interval cut to [0, duration] when the duration is known (above 0).
std::vector<Interval> clamped(std::vector<Interval> intervals, std::optional<std::int64_t> duration);
// The seconds the merged intervals cover.
std::int64_t covered_seconds(const std::vector<Interval>& merged_intervals);

// Where playback resumes: the reported position in whole seconds, within the duration when it is
// known, and back at the start once the learner reached its last five seconds.
std::int64_t resume_position(double current_time, std::optional<std::int64_t> duration);

// A video of known duration is completed once 90 % of it was watched.
bool watched_enough(std::int64_t watched_seconds, std::int64_t duration);

// The intervals as stored and answered: [[start, end], …].
std::string intervals_text(const std::vector<Interval>& intervals);
std::vector<Interval> intervals_of(const std::string& text);

namespace text {
inline constexpr const char* bad_report = "El reporte de progreso no es valido";
inline constexpr const char* bad_position = "La posicion del video debe ser un numero no negativo";
inline constexpr const char* bad_intervals =
    "Los intervalos vistos deben ser pares de segundos enteros con el inicio no mayor que el fin";
inline constexpr const char* too_many_intervals = "El reporte no puede tener mas de 10000 intervalos";
}  // namespace text

}  // namespace orvanta::seminary
