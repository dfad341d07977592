/*
 * Runs the SQL for courses, modules, lessons and enrolments on the session the caller passes in,
 * and keeps no state between calls. Reads are put together from shared column lists and a
 * visibility condition, and small mappers then turn each row into a struct by column position, so
 * a list and its mapper have to change together. The number given to visible_course_sql() has to
 * match the viewer id's place among the bound parameters. Updates and deletes take no
 * organization, so that check, with find_course(), course_visible() or find_lesson(), belongs
 * before them. Times come from the caller.
 */
#include "seminary/courses/store.hpp"

#include <map>

#include "core/crypto.hpp"
#include "core/text.hpp"

namespace orvanta::seminary {
namespace {

// A course's own conditions, then the viewer's id when visible_course_sql() uses it (as $3).
std::vector<db::Param> visible_params(const Viewer& viewer, std::string course_id, std::string organization_id) {
  // The order fixes the numbering: the course is $1 and the organization $2 in the statements that
  // use this list.
  std::vector<db::Param> params{std::move(course_id), std::move(organization_id)};
  // Tests the same flag as visible_course_sql(), so text and parameters agree: an author's
  // statement has two parameters, another viewer's has three and mentions $3.
  if (!viewer.author) params.emplace_back(viewer.user_id);
  return params;
}

// Columns 0 to 9 of summary_of(). The statement that continues this text has to supply the aliases
// `c` and `u` and bind the viewer's id as $2. COALESCE gives empty names when the LEFT JOIN finds
// no instructor, because the mapper reads them as plain text.
constexpr const char* kSelectSummary =
    "SELECT c.id, c.organization_id, c.slug, c.title, c.description, c.status, COALESCE(u.first_name, ''), "
    "COALESCE(u.last_name, ''), "
    "(SELECT COUNT(*) FROM course_enrollments e WHERE e.course_id = c.id), "
    "CASE WHEN EXISTS (SELECT 1 FROM course_enrollments e WHERE e.course_id = c.id AND e.user_id = $2) "
    "THEN 1 ELSE 0 END";

// Completed lessons of the viewer ($2) and all lessons of the course.
constexpr const char* kProgressColumns =
    ", (SELECT COUNT(*) FROM lesson_progress p JOIN course_lessons l ON l.id = p.lesson_id "
    "WHERE l.course_id = c.id AND p.user_id = $2 AND p.completed_at IS NOT NULL), "
    "(SELECT COUNT(*) FROM course_lessons l WHERE l.course_id = c.id)";

// Columns 8 and 9 are read in reverse, since the query yields the count before the enrolled flag
// and the struct holds the flag first.
CourseSummary summary_of(const db::Row& row, bool with_progress) {
  CourseSummary course{row.text(0),
                       row.text(1),
                       row.text(2),
                       row.text(3),
                       row.optional_text(4),
                       row.text(5),
                       {row.text(6), row.text(7)},
                       row.integer(9) != 0,
                       row.integer(8),
                       std::nullopt};
  // Columns 10 and 11 exist only when kProgressColumns was added to the select, so the flag has to
  // follow the same condition as the query text.
  if (with_progress) {
    const auto completed = row.integer(10);
    // Adding half the divisor before the integer division does the rounding: 2 of 3 lessons gives
    // (400 + 3) / 6 = 67, and 1 of 8 gives (200 + 8) / 16 = 13, so a half goes up. A course
    // without lessons reports 0 instead of dividing by zero.
    const auto lessons = row.integer(11);
    // Rounded to the nearest whole per cent.
    course.progress_percentage = lessons == 0 ? 0 : (completed * 200 + lessons) / (lessons * 2);
  }
  return course;
}

// The columns lesson_of() reads, of the lessons table under the alias `l`.
constexpr const char* kSelectLesson =
    "SELECT l.id, l.course_id, l.module_id, l.title, l.description, l.type, l.content, l.video_provider, l.video_url, "
    "l.video_duration, l.sort_order, CASE WHEN l.video_key IS NULL THEN 0 ELSE 1 END";

// Fills the struct by position, so kSelectLesson, this list and the members of Lesson have to keep
// one order. The last column says only whether a video key is set; the key itself is not selected.
Lesson lesson_of(const db::Row& row) {
  return {row.text(0),     row.text(1),          row.text(2),          row.text(3),          row.optional_text(4),
          row.text(5),     row.optional_text(6), row.optional_text(7), row.optional_text(8), row.optional_integer(9),
          row.integer(10), row.integer(11) == 1};
}

}  // namespace

// The text expects the course under the alias `c` and names its own subquery `v`, apart from the
// aliases `e` and `m` used around it. Only the parameter number is inserted, not the id. A status
// other than published or archived hides the course from non-authors.
std::string visible_course_sql(const Viewer& viewer, int user_parameter) {
  // A condition that holds for each row lets callers write it after AND without a special case for
  // authors.
  if (viewer.author) return "1 = 1";
  // The outer parentheses matter because AND binds tighter than OR: without them the archived
  // branch would stand apart from the organization condition before it.
  return concat(
      {"(c.status = 'published' OR (c.status = 'archived' AND EXISTS (SELECT 1 FROM course_enrollments v "
       "WHERE v.course_id = c.id AND v.user_id = $",
       std::to_string(user_parameter), ")))"});
}

std::vector<CourseSummary> list_courses(db::Session& s, const std::string& organization_id, const Viewer& viewer,
                                        const CourseFilter& filter) {
  // The progress columns are added under the same flag that is passed to summary_of() below.
  std::string sql = concat({kSelectSummary, filter.enrolled_only ? kProgressColumns : "",
                            " FROM courses c LEFT JOIN users u ON u.id = c.instructor_id"
                            " WHERE c.organization_id = $1 AND ",
                            visible_course_sql(viewer, 2)});
  // With both filters set the conditions add up: courses the viewer is enrolled in and also
  // teaches.
  if (filter.enrolled_only)
    sql += " AND EXISTS (SELECT 1 FROM course_enrollments m WHERE m.course_id = c.id AND m.user_id = $2)";
  if (filter.instructor_only) sql += " AND c.instructor_id = $2";
  // The id settles the order of courses created at the same moment, so repeated calls list them
  // alike.
  sql += " ORDER BY c.created_at DESC, c.id";
  std::vector<CourseSummary> courses;
  // The viewer's id is bound for authors too, because kSelectSummary uses $2 whatever the
  // visibility condition says.
  for (const auto& row : s.execute(sql, {organization_id, viewer.user_id}).rows)
    courses.push_back(summary_of(row, filter.enrolled_only));
  return courses;
}

// The viewer decides only the enrolled flag here. Neither visibility nor organization is tested,
// so the course has to be known and permitted before the call.
CourseSummary course_summary(db::Session& s, const std::string& course_id, const Viewer& viewer) {
  const auto row =
      s.execute(concat({kSelectSummary, " FROM courses c LEFT JOIN users u ON u.id = c.instructor_id WHERE c.id = $1"}),
                {course_id, viewer.user_id})
          .one();
  return summary_of(row, false);
}

// Asks only whether a row exists. A missing course, one of another organization and a hidden one
// all give false, and the caller can't tell them apart.
bool course_visible(db::Session& s, const std::string& organization_id, const std::string& course_id,
                    const Viewer& viewer) {
  return !s.execute(concat({"SELECT 1 FROM courses c WHERE c.id = $1 AND c.organization_id = $2 AND ",
                            visible_course_sql(viewer, 3)}),
                    visible_params(viewer, course_id, organization_id))
              .empty();
}

std::optional<std::string> course_status(db::Session& s, const std::string& organization_id,
                                         const std::string& course_id) {
  const auto result =
      s.execute("SELECT status FROM courses WHERE id = $1 AND organization_id = $2", {course_id, organization_id});
  if (result.empty()) return std::nullopt;
  return result.rows.front().text(0);
}

// Uses three queries, for the course, its modules and its lessons, and joins the last two in
// memory rather than querying once per module. A module without lessons stays in the result with
// an empty list.
std::optional<Course> find_course(db::Session& s, const std::string& organization_id, const std::string& course_id,
                                  const Viewer& viewer) {
  const auto found = s.execute(
      concat({"SELECT c.id, c.organization_id, c.slug, c.title, c.description, c.status, c.instructor_id, "
              "COALESCE(u.first_name, ''), COALESCE(u.last_name, '') FROM courses c LEFT JOIN users u ON u.id = "
              "c.instructor_id WHERE c.id = $1 AND c.organization_id = $2 AND ",
              visible_course_sql(viewer, 3)}),
      visible_params(viewer, course_id, organization_id));
  if (found.empty()) return std::nullopt;
  const auto& row = found.rows.front();
  // Unlike the summary, this select has the instructor's id at column 6, which moves the names to
  // 7 and 8.
  Course course{row.text(0),
                row.text(1),
                row.text(2),
                row.text(3),
                row.optional_text(4),
                row.text(5),
                row.optional_text(6),
                {row.text(7), row.text(8)},
                {}};
  // Maps a module's id to its position in course.modules. Positions stay valid while the vector
  // grows, where pointers to its elements would not.
  std::map<std::string, std::size_t> module_index;
  for (const auto& m : s.execute("SELECT id, title, description, sort_order FROM course_modules WHERE course_id = $1 "
                                 "ORDER BY sort_order, seq",
                                 {course_id})
                           .rows) {
    module_index[m.text(0)] = course.modules.size();
    course.modules.push_back({m.text(0), m.text(1), m.optional_text(2), m.integer(3), {}});
  }
  // The lessons arrive in display order, so appending keeps each module's list sorted. at() throws
  // when a lesson's module is not among those read above, so a lesson's course has to be the
  // course of its module.
  for (auto& lesson : course_lessons(s, course_id))
    course.modules[module_index.at(lesson.module_id)].lessons.push_back(std::move(lesson));
  return course;
}

// Slugs are compared within one organization, so two organizations can use the same one, as the
// demo course does.
bool slug_taken(db::Session& s, const std::string& organization_id, const std::string& slug) {
  return !s.execute("SELECT 1 FROM courses WHERE organization_id = $1 AND slug = $2", {organization_id, slug}).empty();
}

// The id is made here and returned, so nothing has to be read back. $8 is used twice, which makes
// the creation and update times of a new course equal.
std::string insert_course(db::Session& s, const std::string& organization_id, const std::string& slug,
                          const CourseFields& fields, const std::string& instructor_id, std::int64_t now) {
  std::string id = crypto::random_id();
  s.execute(
      "INSERT INTO courses (id, organization_id, slug, title, description, status, instructor_id, created_at, "
      "updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $8)",
      {id, organization_id, slug, fields.title, db::nullable(fields.description), fields.status, instructor_id, now});
  return id;
}

// Writes the whole set of editable fields, so the caller passes the unchanged values as well. The
// instructor and the creation time are left as they were.
void update_course(db::Session& s, const std::string& course_id, const CourseFields& fields, std::int64_t now) {
  s.execute("UPDATE courses SET title = $2, description = $3, status = $4, updated_at = $5 WHERE id = $1",
            {course_id, fields.title, db::nullable(fields.description), fields.status, now});
}

// insert_lesson() stores the course and module ids as given, so this is the test that they belong
// together.
bool module_in_course(db::Session& s, const std::string& module_id, const std::string& course_id) {
  return !s.execute("SELECT 1 FROM course_modules WHERE id = $1 AND course_id = $2", {module_id, course_id}).empty();
}

std::string insert_module(db::Session& s, const std::string& course_id, const CourseModuleFields& fields,
                          std::int64_t now) {
  std::string id = crypto::random_id();
  s.execute(
      "INSERT INTO course_modules (id, course_id, title, description, sort_order, created_at, updated_at) "
      "VALUES ($1, $2, $3, $4, $5, $6, $6)",
      {id, course_id, fields.title, db::nullable(fields.description), fields.sort_order, now});
  return id;
}

// The module's course is not among the columns written, so an update can't move it to another
// course.
void update_module(db::Session& s, const std::string& module_id, const CourseModuleFields& fields, std::int64_t now) {
  s.execute("UPDATE course_modules SET title = $2, description = $3, sort_order = $4, updated_at = $5 WHERE id = $1",
            {module_id, fields.title, db::nullable(fields.description), fields.sort_order, now});
}

CourseModule read_module(db::Session& s, const std::string& module_id) {
  const auto row =
      s.execute("SELECT id, title, description, sort_order FROM course_modules WHERE id = $1", {module_id}).one();
  return {row.text(0), row.text(1), row.optional_text(2), row.integer(3), {}};
}

// A lesson is tied to its organization through its course, hence the join. A lesson of another
// organization looks the same as a missing one.
std::optional<Lesson> find_lesson(db::Session& s, const std::string& organization_id, const std::string& lesson_id) {
  const auto found = s.execute(concat({kSelectLesson,
                                       " FROM course_lessons l JOIN courses c ON c.id = l.course_id"
                                       " WHERE l.id = $1 AND c.organization_id = $2"}),
                               {lesson_id, organization_id});
  if (found.empty()) return std::nullopt;
  return lesson_of(found.rows.front());
}

// Expects a module of this very course, since find_course() relies on the pair. The video key and
// duration are not written here.
std::string insert_lesson(db::Session& s, const std::string& course_id, const std::string& module_id,
                          const LessonFields& fields, std::int64_t now) {
  std::string id = crypto::random_id();
  s.execute(
      "INSERT INTO course_lessons (id, course_id, module_id, title, description, type, content, video_provider, "
      "video_url, sort_order, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $11)",
      {id, course_id, module_id, fields.title, db::nullable(fields.description), fields.type,
       db::nullable(fields.content), db::nullable(fields.video_provider), db::nullable(fields.video_url),
       fields.sort_order, now});
  return id;
}

// Leaves the module, the video key and the duration alone, so saving the text neither moves the
// lesson nor unbinds its video file.
void update_lesson(db::Session& s, const std::string& lesson_id, const LessonFields& fields, std::int64_t now) {
  s.execute(
      "UPDATE course_lessons SET title = $2, description = $3, type = $4, content = $5, video_provider = $6, "
      "video_url = $7, sort_order = $8, updated_at = $9 WHERE id = $1",
      {lesson_id, fields.title, db::nullable(fields.description), fields.type, db::nullable(fields.content),
       db::nullable(fields.video_provider), db::nullable(fields.video_url), fields.sort_order, now});
}

namespace {

// Progress records and quiz attempts of others than `$2` on the lessons the condition names.
bool started(db::Session& s, const std::string& lessons_condition, const std::string& id, const std::string& author) {
  // The condition is inserted twice as SQL text and refers to the id as $1, so it has to be a
  // fixed subquery as in the two callers below. Attempts without a user need the IS NULL test,
  // because NULL <> $2 is not true in SQL and would drop them: no progress and one such attempt
  // add up to 1, which counts as started.
  return s.execute(concat({"SELECT (SELECT COUNT(*) FROM lesson_progress WHERE user_id <> $2 AND lesson_id IN (",
                           lessons_condition,
                           ")) + (SELECT COUNT(*) FROM quiz_attempts a JOIN quizzes q ON q.id = a.quiz_id "
                           "WHERE (a.user_id IS NULL OR a.user_id <> $2) AND q.lesson_id IN (",
                           lessons_condition, "))"}),
                   {id, author})
             .one()
             .integer(0) > 0;
}

}  // namespace

bool lesson_started(db::Session& s, const std::string& lesson_id, const std::string& author) {
  return started(s, "SELECT id FROM course_lessons WHERE id = $1", lesson_id, author);
}

// A module without lessons gives 0 + 0 and so counts as not started.
bool module_started(db::Session& s, const std::string& module_id, const std::string& author) {
  return started(s, "SELECT id FROM course_lessons WHERE module_id = $1", module_id, author);
}

// The ids come in no set order. Read them before delete_module(), while the lessons are still
// there to list.
std::vector<std::string> module_lesson_ids(db::Session& s, const std::string& module_id) {
  std::vector<std::string> ids;
  for (const auto& row : s.execute("SELECT id FROM course_lessons WHERE module_id = $1", {module_id}).rows)
    ids.push_back(row.text(0));
  return ids;
}

// No dependent table is named in the statement, so removing quizzes, attempts and progress rests
// on the database schema.
void delete_lesson(db::Session& s, const std::string& lesson_id) {
  s.execute("DELETE FROM course_lessons WHERE id = $1", {lesson_id});
}

void delete_module(db::Session& s, const std::string& module_id) {
  s.execute("DELETE FROM course_modules WHERE id = $1", {module_id});
}

// The module's order comes before the lesson's own: a lesson numbered 5 in module 0 precedes one
// numbered 0 in module 1. Equal numbers fall back to `seq`.
std::vector<Lesson> course_lessons(db::Session& s, const std::string& course_id) {
  std::vector<Lesson> lessons;
  // Modules in display order, then each module's lessons in theirs.
  for (const auto& row :
       s.execute(concat({kSelectLesson,
                         " FROM course_lessons l JOIN course_modules m ON m.id = l.module_id"
                         " WHERE l.course_id = $1 ORDER BY m.sort_order, m.seq, l.sort_order, l.seq"}),
                 {course_id})
           .rows)
    lessons.push_back(lesson_of(row));
  return lessons;
}

std::string course_title(db::Session& s, const std::string& course_id) {
  return s.execute("SELECT title FROM courses WHERE id = $1", {course_id}).one().text(0);
}

// A course and user pair has at most one enrolment, which the conflict clause below relies on, so
// the first row is the whole answer.
std::optional<Enrollment> find_enrollment(db::Session& s, const std::string& course_id, const std::string& user_id) {
  const auto found = s.execute(
      "SELECT id, course_id, user_id, enrolled_at FROM course_enrollments WHERE course_id = $1 AND user_id = $2",
      {course_id, user_id});
  if (found.empty()) return std::nullopt;
  const auto& row = found.rows.front();
  return Enrollment{row.text(0), row.text(1), row.text(2), row.integer(3)};
}

// The database settles duplicates in the insert itself, so two calls at once can't both return
// true. On a conflict no row is affected, and the existing id and enrolment time stay.
bool insert_enrollment(db::Session& s, const std::string& course_id, const std::string& user_id, std::int64_t now) {
  return s.execute(
              "INSERT INTO course_enrollments (id, course_id, user_id, enrolled_at) VALUES ($1, $2, $3, $4) "
              "ON CONFLICT (course_id, user_id) DO NOTHING",
              {crypto::random_id(), course_id, user_id, now})
             .affected == 1;
}

// The statement itself touches only the enrolment, not the lesson progress of the user.
bool delete_enrollment(db::Session& s, const std::string& course_id, const std::string& user_id) {
  return s.execute("DELETE FROM course_enrollments WHERE course_id = $1 AND user_id = $2", {course_id, user_id})
             .affected == 1;
}

// Ignores status and visibility, so a draft is found as well. The demo seeding uses this to see
// whether its course is already there.
std::optional<std::string> course_by_slug(db::Session& s, const std::string& organization_id, const std::string& slug) {
  const auto found =
      s.execute("SELECT id FROM courses WHERE organization_id = $1 AND slug = $2", {organization_id, slug});
  if (found.empty()) return std::nullopt;
  return found.rows.front().text(0);
}

}  // namespace orvanta::seminary
