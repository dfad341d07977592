/*
 * Turns the records read by the store into Boost.JSON objects for the client. The functions keep
 * no state and query nothing: a course nests its modules and a module its lessons, in the order
 * the vectors already have. Required fields go into the initial object and optional ones are added
 * afterwards, only when set.
 */
#include "seminary/courses/wire.hpp"

#include <boost/json.hpp>

#include "core/time.hpp"

namespace orvanta::seminary {
namespace {

namespace json = boost::json;

// An absent value leaves the key out rather than writing null, while an empty string is still
// written.
void put_optional(json::object& object, std::string_view name, const std::optional<std::string>& value) {
  if (value) object[name] = *value;
}

json::object person_json(const Person& person) {
  return {{"firstName", person.first_name}, {"lastName", person.last_name}};
}

}  // namespace

json::object course_summary_json(const CourseSummary& course) {
  json::object object{{"id", course.id},
                      {"organizationId", course.organization_id},
                      {"slug", course.slug},
                      {"title", course.title},
                      {"status", course.status},
                      {"instructor", person_json(course.instructor)},
                      {"isEnrolled", course.is_enrolled},
                      {"enrollmentCount", course.enrollment_count}};
  put_optional(object, "description", course.description);
  // Tests whether there is a percentage, not its value, so an enrolled viewer at 0 still gets a
  // progress object.
  if (course.progress_percentage) object["progress"] = json::object{{"percentage", *course.progress_percentage}};
  return object;
}

json::object lesson_json(const Lesson& lesson) {
  json::object object{{"id", lesson.id},
                      {"moduleId", lesson.module_id},
                      {"title", lesson.title},
                      {"type", lesson.type},
                      {"sortOrder", lesson.sort_order}};
  put_optional(object, "description", lesson.description);
  put_optional(object, "content", lesson.content);
  // In the test below an absent provider counts as different from "youtube", so a stored video
  // without a provider gets the marker. With "youtube" the lesson's own address is sent even if a
  // file is stored.
  put_optional(object, "videoProvider", lesson.video_provider);
  // A stored video's address is signed per viewing (the video-url call); the lesson says only
  // that there is one, so the editor can tell.
  if (lesson.video_stored && lesson.video_provider != "youtube")
    object["videoUrl"] = kStoredVideoMarker;
  else
    put_optional(object, "videoUrl", lesson.video_url);
  if (lesson.video_duration) object["videoDuration"] = *lesson.video_duration;
  return object;
}

// A module without lessons gets an empty array, so the client can rely on the key.
json::object module_json(const CourseModule& module) {
  json::array lessons;
  for (const auto& lesson : module.lessons) lessons.push_back(lesson_json(lesson));
  json::object object{
      {"id", module.id}, {"title", module.title}, {"sortOrder", module.sort_order}, {"lessons", std::move(lessons)}};
  put_optional(object, "description", module.description);
  return object;
}

// The instructor goes out by name only; instructor_id stays on the server.
json::object course_json(const Course& course) {
  json::array modules;
  for (const auto& module : course.modules) modules.push_back(module_json(module));
  json::object object{{"id", course.id},
                      {"organizationId", course.organization_id},
                      {"slug", course.slug},
                      {"title", course.title},
                      {"status", course.status},
                      {"instructor", person_json(course.instructor)},
                      {"modules", std::move(modules)}};
  put_optional(object, "description", course.description);
  return object;
}

// The stored number becomes a text time here, unlike the other integers, which are sent as
// numbers.
json::object enrollment_json(const Enrollment& enrollment) {
  return {{"id", enrollment.id},
          {"courseId", enrollment.course_id},
          {"userId", enrollment.user_id},
          {"enrolledAt", iso_time(enrollment.enrolled_at)}};
}

}  // namespace orvanta::seminary
