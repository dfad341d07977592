/*
 * Connects lesson videos to HTTP and to file storage. One route answers the playable address of a
 * lesson's stored video; the other issues an upload form that carries the lesson's id. Issuing the
 * form binds nothing: the lesson changes only when the file lands and the handler registered here
 * under the form's `on_landed` name measures and attaches it.
 */
#include "seminary/video/routes.hpp"

#include <boost/json.hpp>

#include "core/clock.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "organizations/public/scope.hpp"
#include "seminary/courses/routes.hpp"
#include "seminary/video/duration.hpp"
#include "seminary/video/store.hpp"

namespace orvanta::seminary {
namespace {

using http::HttpError;
using organizations::Role;

constexpr const char* kLessonPath = "/api/organizations/{orgId}/courses/{courseId}/lessons/{lessonId}";
constexpr const char* kVideoMissing = "El video de esta leccion aun no esta disponible";

// The lesson of the path's course, when that course is the organization's and the caller may see it.
Lesson lesson_in_course(db::Session& s, const http::Context& c) {
  const auto& organization_id = organizations::access(c).organization_id;
  // A lesson that is absent, belongs to another course or is not visible to the caller gives the
  // same 404, so the answer does not reveal which case applied.
  auto lesson = find_lesson(s, organization_id, c.params.text("lessonId"));
  if (!lesson || lesson->course_id != c.params.text("courseId") ||
      !course_visible(s, organization_id, lesson->course_id, viewer_of(c)))
    throw HttpError(404, text::lesson_not_found);
  return *std::move(lesson);
}

}  // namespace

void add_video_routes(http::Router& router, const std::shared_ptr<const SeminaryContext>& seminary) {
  // The landing handler keeps this reference rather than a share of the context, so the storage
  // object must outlive any call to it.
  auto& files = *seminary->files;
  // Runs in the upload's transaction: a lesson deleted meanwhile refuses the file.
  files.on_landed(kLessonVideoLanded,
                  [&files](db::Session& s, const storage::StoredFile& file, const std::string& lesson_id) {
                    const auto lesson = lesson_video(s, lesson_id);
                    // The lesson is looked up by id alone, so its organization is compared with
                    // the file's before anything is bound.
                    if (!lesson || lesson->organization_id != file.organization_id)
                      throw HttpError(404, text::lesson_not_found);
                    // The length comes from the file on disk. When it cannot be read the result is
                    // nullopt, and the video is still attached with an unknown duration.
                    const auto duration = mp4_file_duration(files.disk().path_of(file.key));
                    attach_video(s, files, lesson_id, {file.key, std::nullopt}, duration, system_now_ms());
                  });

  router.add(
      "GET", std::string(kLessonPath) + "/video-url",
      [seminary](http::Context& c) {
        const auto video = seminary->db.read([&](db::Session& s) {
          const auto lesson = lesson_in_course(s, c);
          return lesson_video(s, lesson.id);
        });
        // A lesson deleted between the two lookups and one with no stored video get the same
        // answer.
        if (!video || !video->stored) throw HttpError(404, kVideoMissing);
        return http::data_response(boost::json::object{{"url", video_address(*seminary->files, *video->stored)}});
      },
      organizations::scoped(seminary->db, Role::viewer, "seminary"));

  router.add(
      "POST", std::string(kLessonPath) + "/video/upload-url",
      [seminary](http::Context& c) {
        const http::JsonFields body(c.request.body, {"fileName"});
        // The lesson check and the issuing of the form share one transaction, so a refused lesson
        // leaves no form behind.
        const auto form = seminary->db.transaction([&](db::Session& s) {
          const auto lesson = lesson_in_course(s, c);
          storage::FormRules rules;
          rules.organization_id = organizations::access(c).organization_id;
          rules.prefix = kLessonVideoPrefix;
          rules.content_types = "video/*";
          rules.max_size = seminary->max_video_bytes;
          rules.on_landed = kLessonVideoLanded;
          // The subject is how the landing handler learns which lesson the file is for: it arrives
          // there as `lesson_id`.
          rules.subject = lesson.id;
          // A missing file name is passed on as an empty string and is not refused here.
          rules.file_name = trimmed(body.text("fileName").value_or(""));
          return seminary->files->issue_form(s, rules);
        });
        return http::data_response(storage::form_json(form));
      },
      organizations::scoped(seminary->db, Role::contributor, "seminary"));
}

}  // namespace orvanta::seminary
