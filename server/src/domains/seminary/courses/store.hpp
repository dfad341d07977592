#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "seminary/courses/rules.hpp"

// Courses, their modules and lessons, enrolments and lesson progress. Every id a caller names is
// looked up within the organization of the call.
namespace orvanta::seminary {

struct Person {
  std::string first_name;
  std::string last_name;
};

// Who reads: authors (contributor and up) see every course of the organization, other members
// the published ones and the archived ones they are enrolled in.
struct Viewer {
  std::string user_id;
  bool author;
};

// The condition that the viewer may see the course `c`; `user_parameter` numbers the viewer's
// id, which the condition uses only for non-authors (PostgreSQL refuses a parameter a statement
// does not use, so the caller passes it only then).
std::string visible_course_sql(const Viewer& viewer, int user_parameter);

struct CourseSummary {
  std::string id;
  std::string organization_id;
  std::string slug;
  std::string title;
  std::optional<std::string> description;
  std::string status;
  Person instructor;  // empty names once the instructor's account is gone
  bool is_enrolled;
  std::int64_t enrollment_count;
  std::optional<std::int64_t> progress_percentage;  // on the enrolled list
};

struct Lesson {
  std::string id;
  std::string course_id;
  std::string module_id;
  std::string title;
  std::optional<std::string> description;
  std::string type;
  std::optional<std::string> content;
  std::optional<std::string> video_provider;
  std::optional<std::string> video_url;
  std::optional<std::int64_t> video_duration;
  std::int64_t sort_order;
  bool video_stored = false;  // a video file is bound to the lesson
};

struct CourseModule {
  std::string id;
  std::string title;
  std::optional<std::string> description;
  std::int64_t sort_order;
  std::vector<Lesson> lessons;  // in display order
};

struct Course {
  std::string id;
  std::string organization_id;
  std::string slug;
  std::string title;
  std::optional<std::string> description;
  std::string status;
  std::optional<std::string> instructor_id;
  Person instructor;
  std::vector<CourseModule> modules;  // in display order, with their lessons
};

struct Enrollment {
  std::string id;
  std::string course_id;
  std::string user_id;
  std::int64_t enrolled_at;
};

struct CourseFilter {
  bool enrolled_only = false;    // courses the viewer is enrolled in, with their progress
  bool instructor_only = false;  // courses the viewer teaches
};

// The courses the viewer may see, newest first, each with whether the viewer is enrolled and how
// many are, counted in the same query.
std::vector<CourseSummary> list_courses(db::Session& s, const std::string& organization_id, const Viewer& viewer,
                                        const CourseFilter& filter);

// A course of the organization the viewer may see, with its modules and lessons in display order
// (sortOrder, then creation).
std::optional<Course> find_course(db::Session& s, const std::string& organization_id, const std::string& course_id,
                                  const Viewer& viewer);
// Whether the viewer may see the course (a course of another organization: never).
bool course_visible(db::Session& s, const std::string& organization_id, const std::string& course_id,
                    const Viewer& viewer);
// The course's status, when it is the organization's (visible or not).
std::optional<std::string> course_status(db::Session& s, const std::string& organization_id,
                                         const std::string& course_id);

bool slug_taken(db::Session& s, const std::string& organization_id, const std::string& slug);
// A slug taken meanwhile raises db::ConstraintViolation.
std::string insert_course(db::Session& s, const std::string& organization_id, const std::string& slug,
                          const CourseFields& fields, const std::string& instructor_id, std::int64_t now);
// Replaces the editable fields (the slug never changes).
void update_course(db::Session& s, const std::string& course_id, const CourseFields& fields, std::int64_t now);
// The course as its list shows it to the viewer.
CourseSummary course_summary(db::Session& s, const std::string& course_id, const Viewer& viewer);

bool module_in_course(db::Session& s, const std::string& module_id, const std::string& course_id);
std::string insert_module(db::Session& s, const std::string& course_id, const CourseModuleFields& fields,
                          std::int64_t now);
void update_module(db::Session& s, const std::string& module_id, const CourseModuleFields& fields, std::int64_t now);
CourseModule read_module(db::Session& s, const std::string& module_id);  // without its lessons

// The lesson when its course is the organization's.
std::optional<Lesson> find_lesson(db::Session& s, const std::string& organization_id, const std::string& lesson_id);
// Lessons keep the lesson search current: the caller indexes their text (index_lesson()).
std::string insert_lesson(db::Session& s, const std::string& course_id, const std::string& module_id,
                          const LessonFields& fields, std::int64_t now);
void update_lesson(db::Session& s, const std::string& lesson_id, const LessonFields& fields, std::int64_t now);
// Whether anyone but `author` has started the lesson, or a lesson of the module: a progress
// record or a quiz attempt.
bool lesson_started(db::Session& s, const std::string& lesson_id, const std::string& author);
bool module_started(db::Session& s, const std::string& module_id, const std::string& author);
// The ids of the module's lessons.
std::vector<std::string> module_lesson_ids(db::Session& s, const std::string& module_id);
// Deletes the record; its lessons, quizzes, attempts and progress go with it (the caller releases
// stored videos and the lesson search first).
void delete_lesson(db::Session& s, const std::string& lesson_id);
void delete_module(db::Session& s, const std::string& module_id);
// Every lesson of a course in display order.
std::vector<Lesson> course_lessons(db::Session& s, const std::string& course_id);
std::string course_title(db::Session& s, const std::string& course_id);

std::optional<Enrollment> find_enrollment(db::Session& s, const std::string& course_id, const std::string& user_id);
// Enrols the user unless already enrolled; returns whether this call did.
bool insert_enrollment(db::Session& s, const std::string& course_id, const std::string& user_id, std::int64_t now);
// Returns whether the user was enrolled.
bool delete_enrollment(db::Session& s, const std::string& course_id, const std::string& user_id);

std::optional<std::string> course_by_slug(db::Session& s, const std::string& organization_id, const std::string& slug);

}  // namespace orvanta::seminary
