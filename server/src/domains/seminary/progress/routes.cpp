#include "seminary/progress/routes.hpp"

#include <variant>

#include "core/clock.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "organizations/public/scope.hpp"
#include "seminary/courses/routes.hpp"
#include "seminary/progress/store.hpp"
#include "seminary/progress/watched.hpp"
#include "seminary/progress/wire.hpp"

namespace orvanta::seminary {
namespace {

using http::HttpError;
using organizations::Role;

constexpr const char* kProgress = "/api/organizations/{orgId}/lessons/{lessonId}/progress";

// A report carries up to 10,000 intervals.
constexpr std::size_t kReportBodyLimit = 256 * 1024;

// The lesson named by the path, when its course is one the caller may see.
Lesson visible_lesson(db::Session& s, const http::Context& c) {
  const auto& organization_id = organizations::access(c).organization_id;
  auto lesson = find_lesson(s, organization_id, c.params.text("lessonId"));
  if (!lesson || !course_visible(s, organization_id, lesson->course_id, viewer_of(c)))
    throw HttpError(404, text::lesson_not_found);
  return *std::move(lesson);
}

// Lessons whose player reports nothing the server can measure are completed by being opened: a
// text, a YouTube video, a video of unknown length. A quiz lesson waits for a passed attempt.
bool completed_by_opening(const Lesson& lesson) {
  if (lesson.type == "text") return true;
  return lesson.type == "video" && lesson.video_duration.value_or(0) <= 0;
}

}  // namespace

void add_progress_routes(http::Router& router, const std::shared_ptr<const SeminaryContext>& seminary) {
  const auto learner = organizations::scoped(seminary->db, Role::viewer, "seminary");
  auto reporter = learner;
  reporter.max_body = kReportBodyLimit;

  // Answers the progress as it was before this opening: a lesson completed by opening it shows
  // as completed from the next visit on.
  router.add(
      "GET", kProgress,
      [seminary](http::Context& c) {
        const std::string& user_id = c.user().user_id;
        const auto progress = seminary->db.transaction([&](db::Session& s) {
          const auto lesson = visible_lesson(s, c);
          auto before = read_progress(s, lesson.id, user_id);
          if (!before.completed && completed_by_opening(lesson))
            complete_lesson(s, lesson.id, user_id, system_now_ms());
          return before;
        });
        return http::data_response(progress_json(progress));
      },
      learner);

  router.add(
      "POST", kProgress,
      [seminary](http::Context& c) {
        auto read = read_report(http::parse_json(c.request.body));
        if (const auto* failure = std::get_if<std::string>(&read)) throw HttpError(400, *failure);
        const auto& report = std::get<ProgressReport>(read);
        const auto progress = seminary->db.transaction([&](db::Session& s) {
          const auto lesson = visible_lesson(s, c);
          return add_report(s, lesson.id, c.user().user_id, report.intervals,
                            resume_position(report.current_time, lesson.video_duration), lesson.video_duration,
                            system_now_ms());
        });
        return http::data_response(progress_json(progress));
      },
      reporter);
}

}  // namespace orvanta::seminary
