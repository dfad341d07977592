/*
 * Registers the HTTP handlers for courses, modules, lessons and enrolment. A writing handler with
 * a body first turns it into trimmed fields and checks them, and only then opens a transaction.
 * Inside it, the ids of the path are resolved against the caller's organization before anything is
 * changed, and the answer is read back from the same session. Lesson writes also renew the search
 * passages there, and enrolment changes publish an event there.
 */
#include "seminary/courses/routes.hpp"

#include <boost/json.hpp>

#include "audit/log.hpp"
#include "core/clock.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "organizations/public/scope.hpp"
#include "seminary/courses/lesson_index.hpp"
#include "seminary/courses/rules.hpp"
#include "seminary/courses/store.hpp"
#include "seminary/courses/wire.hpp"
#include "seminary/public/events.hpp"
#include "seminary/video/store.hpp"

namespace orvanta::seminary {
namespace {

namespace json = boost::json;
using http::HttpError;
using organizations::Role;

constexpr const char* kCourses = "/api/organizations/{orgId}/courses";
constexpr const char* kCourse = "/api/organizations/{orgId}/courses/{courseId}";

// A lesson's body carries up to 200 KB of content, escaped as JSON.
constexpr std::size_t kLessonBodyLimit = 1024 * 1024;

// Absent text becomes an empty string, so a missing title is refused by check_course() like a
// blank one.
CourseFields course_fields(const http::JsonFields& body) {
  return {trimmed(body.text("title").value_or("")), unless_blank(body.text("description")),
          trimmed(body.text("status").value_or(""))};
}

// A missing sortOrder reads as 0, so an update that leaves it out moves the module to position 0.
CourseModuleFields module_fields(const http::JsonFields& body) {
  return {trimmed(body.text("title").value_or("")), unless_blank(body.text("description")),
          body.integer("sortOrder").value_or(0)};
}

// Creating and updating a lesson share this list of keys, so a field added here also has to be
// read in lesson_fields().
http::JsonFields lesson_body(const std::string& body) {
  return {body, {"title", "description", "type", "content", "sortOrder", "videoProvider", "videoUrl"}};
}

// An absent description or content clears it, and an absent provider clears the provider.
LessonFields lesson_fields(const http::JsonFields& body) {
  return {trimmed(body.text("title").value_or("")), unless_blank(body.text("description")),
          trimmed(body.text("type").value_or("")),  unless_blank(body.text("content")),
          unless_blank(body.text("videoProvider")), unless_blank(body.text("videoUrl")),
          body.integer("sortOrder").value_or(0)};
}

// The organization's course named by the path (whatever its status: authors write them all).
void require_course(db::Session& s, const std::string& organization_id, const std::string& course_id) {
  if (!course_status(s, organization_id, course_id)) throw HttpError(404, text::course_not_found);
}

// The module the path names, in the course it names, of the caller's organization; 404 otherwise.
void require_module(db::Session& s, const http::Context& c) {
  // Both steps are needed: module_in_course() knows nothing of organizations, so the course has to
  // be tied to the caller's organization first.
  const std::string course_id = c.params.text("courseId");
  require_course(s, organizations::access(c).organization_id, course_id);
  if (!module_in_course(s, c.params.text("moduleId"), course_id)) throw HttpError(404, text::module_not_found);
}

// A contributor deletes only what no learner has started; managers and admins anything.
void require_deletable(const http::Context& c, bool started) {
  // The callers work out `started` inside the transaction, before they delete anything. The
  // refusal is a 409, since the content's state causes it and a manager could still go ahead.
  if (started && !organizations::at_least(organizations::access(c).role, Role::manager))
    throw HttpError(409, text::started_content);
}

// What goes with a lesson besides its rows: its stored video and its passages in the search.
void let_go_of_lesson(db::Session& s, storage::Files& files, const std::string& lesson_id) {
  // Call this while the lesson's rows still exist, because the video is looked up through the
  // lesson. A video with nothing stored has no file to release, but the passages are removed
  // either way.
  if (const auto video = lesson_video(s, lesson_id); video && video->stored)
    files.release(s, video->organization_id, video->stored->key);
  unindex_lesson(s, lesson_id);
}

// Absent content is indexed as empty text, which replaces the passages of the earlier content, so
// clearing a lesson's content also takes its old text out of the search.
void index(db::Session& s, const std::string& lesson_id, const LessonFields& fields) {
  index_lesson(s, lesson_id, fields.title, fields.content.value_or(""));
}

}  // namespace

// The second value is true from contributor upwards. The course queries below receive it with the
// user's id, so what a caller may see is decided there and not in each handler.
Viewer viewer_of(const http::Context& context) {
  return {context.user().user_id,
          organizations::at_least(organizations::access(context).role, organizations::Role::contributor)};
}

// The handlers capture the shared pointer by value, which keeps the context alive for as long as
// they exist.
void add_course_routes(http::Router& router, const std::shared_ptr<const SeminaryContext>& seminary) {
  auto& db = seminary->db;
  const auto reader = organizations::scoped(db, Role::viewer, "seminary");
  const auto author = organizations::scoped(db, Role::contributor, "seminary");
  // A copy, so that the larger body limit applies to the two lesson writes and the other author
  // routes keep their own.
  auto lesson_writer = author;
  lesson_writer.max_body = kLessonBodyLimit;

  router.add(
      "GET", kCourses,
      [seminary](http::Context& c) {
        CourseFilter filter;
        // Each filter has a single accepted value: enrolled=false is a 400, not a way to switch
        // the filter off. The two can be combined.
        if (const auto enrolled = c.request.query_param("enrolled")) {
          if (*enrolled != "true") throw HttpError(400, text::bad_filter);
          filter.enrolled_only = true;
        }
        if (const auto instructor = c.request.query_param("instructor")) {
          if (*instructor != "me") throw HttpError(400, text::bad_filter);
          filter.instructor_only = true;
        }
        const auto courses = seminary->db.read([&](db::Session& s) {
          return list_courses(s, organizations::access(c).organization_id, viewer_of(c), filter);
        });
        json::array list;
        for (const auto& course : courses) list.push_back(course_summary_json(course));
        return http::data_response(std::move(list));
      },
      reader);

  router.add(
      "POST", kCourses,
      [seminary](http::Context& c) {
        // The slug is read only here. CourseFields has no slug and the update below reads none, so
        // a course keeps the slug it was created with.
        const http::JsonFields body(c.request.body, {"title", "slug", "description", "status"});
        const std::string slug = trimmed(body.text("slug").value_or(""));
        CourseFields fields = course_fields(body);
        // The default covers an absent status. One sent blank stays empty and is refused by
        // check_course().
        if (!body.has("status")) fields.status = "draft";
        http::refuse_if(check_course(fields));
        http::refuse_if(check_slug(slug));
        const auto& organization_id = organizations::access(c).organization_id;
        const auto viewer = viewer_of(c);
        // Two requests with the same slug can both pass slug_taken() before either commits; the
        // later one then breaks the database's constraint. The catch surrounds the whole
        // transaction, so both ways of losing the slug give the same 409.
        try {
          const auto course = seminary->db.transaction([&](db::Session& s) {
            if (slug_taken(s, organization_id, slug)) throw HttpError(409, text::slug_taken);
            // One reading of the clock serves the course and its audit entry, so their times
            // agree.
            const auto now = system_now_ms();
            const auto id = insert_course(s, organization_id, slug, fields, viewer.user_id, now);
            audit::record(s, audit::actor_of(c),
                          {"course.created", organization_id, "course", id, {{"title", fields.title}, {"slug", slug}}},
                          now);
            return course_summary(s, id, viewer);
          });
          return http::data_response(course_summary_json(course), 201);
        } catch (const db::ConstraintViolation&) {
          throw HttpError(409, text::slug_taken);  // taken by a request that committed meanwhile
        }
      },
      author);

  router.add(
      "GET", kCourse,
      [seminary](http::Context& c) {
        const auto course = seminary->db.read([&](db::Session& s) {
          return find_course(s, organizations::access(c).organization_id, c.params.text("courseId"), viewer_of(c));
        });
        if (!course) throw HttpError(404, text::course_not_found);
        return http::data_response(course_json(*course));
      },
      reader);

  router.add(
      "PATCH", kCourse,
      [seminary](http::Context& c) {
        const http::JsonFields body(c.request.body, {"title", "description", "status"});
        // The body replaces the course's fields as a whole. Leaving out the description clears it,
        // and leaving out the status is refused, since the draft default of creation does not
        // apply here: {"title": "X"} alone fails on the status.
        const CourseFields fields = course_fields(body);
        http::refuse_if(check_course(fields));
        const auto& organization_id = organizations::access(c).organization_id;
        const std::string course_id = c.params.text("courseId");
        const auto course = seminary->db.transaction([&](db::Session& s) {
          // update_course() is given no organization, so this check is what keeps a caller from
          // changing another organization's course by its id.
          require_course(s, organization_id, course_id);
          const auto now = system_now_ms();
          update_course(s, course_id, fields, now);
          audit::record(s, audit::actor_of(c),
                        {"course.updated",
                         organization_id,
                         "course",
                         course_id,
                         {{"title", fields.title}, {"status", fields.status}}},
                        now);
          return course_summary(s, course_id, viewer_of(c));
        });
        return http::data_response(course_summary_json(course));
      },
      author);

  router.add(
      "POST", "/api/organizations/{orgId}/courses/{courseId}/modules",
      [seminary](http::Context& c) {
        const http::JsonFields body(c.request.body, {"title", "description", "sortOrder"});
        const CourseModuleFields fields = module_fields(body);
        http::refuse_if(check_module(fields));
        const auto module = seminary->db.transaction([&](db::Session& s) {
          const std::string course_id = c.params.text("courseId");
          // insert_module() takes the course id as given, so the course is tied to the
          // organization first.
          require_course(s, organizations::access(c).organization_id, course_id);
          return read_module(s, insert_module(s, course_id, fields, system_now_ms()));
        });
        return http::data_response(module_json(module), 201);
      },
      author);

  router.add(
      "PATCH", "/api/organizations/{orgId}/courses/{courseId}/modules/{moduleId}",
      [seminary](http::Context& c) {
        const http::JsonFields body(c.request.body, {"title", "description", "sortOrder"});
        const CourseModuleFields fields = module_fields(body);
        http::refuse_if(check_module(fields));
        const auto module = seminary->db.transaction([&](db::Session& s) {
          // Comes before the update because update_module() gets the module's id alone.
          require_module(s, c);
          const std::string module_id = c.params.text("moduleId");
          update_module(s, module_id, fields, system_now_ms());
          return read_module(s, module_id);
        });
        return http::data_response(module_json(module));
      },
      author);

  router.add(
      "POST", "/api/organizations/{orgId}/courses/{courseId}/modules/{moduleId}/lessons",
      [seminary](http::Context& c) {
        const http::JsonFields body = lesson_body(c.request.body);
        const LessonFields fields = lesson_fields(body);
        http::refuse_if(check_lesson(fields));
        const auto& organization_id = organizations::access(c).organization_id;
        const auto lesson = seminary->db.transaction([&](db::Session& s) {
          // Establishes that the module belongs to the course, so the pair of ids handed to
          // insert_lesson() agrees.
          require_module(s, c);
          const std::string course_id = c.params.text("courseId");
          const std::string module_id = c.params.text("moduleId");
          const auto id = insert_lesson(s, course_id, module_id, fields, system_now_ms());
          // Indexing needs the new id, so it follows the insert; sharing the transaction keeps the
          // lesson and its passages in step.
          index(s, id, fields);
          // Dereferenced without a check because the same transaction has just inserted this
          // lesson.
          return *find_lesson(s, organization_id, id);
        });
        return http::data_response(lesson_json(lesson), 201);
      },
      lesson_writer);

  // The path names no module: the lesson stays in its own.
  router.add(
      "PATCH", "/api/organizations/{orgId}/courses/{courseId}/lessons/{lessonId}",
      [seminary](http::Context& c) {
        const http::JsonFields body = lesson_body(c.request.body);
        const LessonFields fields = lesson_fields(body);
        http::refuse_if(check_lesson(fields));
        const auto& organization_id = organizations::access(c).organization_id;
        const auto lesson = seminary->db.transaction([&](db::Session& s) {
          const std::string lesson_id = c.params.text("lessonId");
          const auto found = find_lesson(s, organization_id, lesson_id);
          // find_lesson() searches the whole organization, so the course is compared here: a
          // lesson reached through the path of another course is a 404, though it exists.
          if (!found || found->course_id != c.params.text("courseId")) throw HttpError(404, text::lesson_not_found);
          update_lesson(s, lesson_id, fields, system_now_ms());
          // Runs on each update, even if only the title changed, because the title is indexed with
          // the passages.
          index(s, lesson_id, fields);
          return *find_lesson(s, organization_id, lesson_id);
        });
        return http::data_response(lesson_json(lesson));
      },
      lesson_writer);

  router.add(
      "DELETE", "/api/organizations/{orgId}/courses/{courseId}/modules/{moduleId}",
      [seminary](http::Context& c) {
        seminary->db.transaction([&](db::Session& s) {
          require_module(s, c);
          const std::string module_id = c.params.text("moduleId");
          // The role check comes before the loop, so a refused request has released no file and
          // removed no passage.
          require_deletable(c, module_started(s, module_id, c.user().user_id));
          // The lesson ids have to be gathered and their videos and passages let go before
          // delete_module(), while the lessons can still be found through the module.
          for (const auto& lesson_id : module_lesson_ids(s, module_id))
            let_go_of_lesson(s, *seminary->files, lesson_id);
          delete_module(s, module_id);
        });
        return http::no_content();
      },
      author);

  router.add(
      "DELETE", "/api/organizations/{orgId}/courses/{courseId}/lessons/{lessonId}",
      [seminary](http::Context& c) {
        seminary->db.transaction([&](db::Session& s) {
          const std::string lesson_id = c.params.text("lessonId");
          const auto found = find_lesson(s, organizations::access(c).organization_id, lesson_id);
          if (!found || found->course_id != c.params.text("courseId")) throw HttpError(404, text::lesson_not_found);
          // Same order as for a module: permission first, then the video and passages, then the
          // lesson itself.
          require_deletable(c, lesson_started(s, lesson_id, c.user().user_id));
          let_go_of_lesson(s, *seminary->files, lesson_id);
          delete_lesson(s, lesson_id);
        });
        return http::no_content();
      },
      author);

  router.add(
      "GET", "/api/organizations/{orgId}/courses/{courseId}/enrollment",
      [seminary](http::Context& c) {
        const auto enrollment = seminary->db.read([&](db::Session& s) {
          const std::string course_id = c.params.text("courseId");
          // Without this check, a course the caller may not see would be answered as "not
          // enrolled", which differs from the answer for a course that does not exist.
          if (!course_visible(s, organizations::access(c).organization_id, course_id, viewer_of(c)))
            throw HttpError(404, text::course_not_found);
          return find_enrollment(s, course_id, c.user().user_id);
        });
        // Not being enrolled is an ordinary answer, a 200 with null; the 404 is kept for the
        // course.
        return http::data_response(enrollment ? json::value(enrollment_json(*enrollment)) : json::value(nullptr));
      },
      reader);

  // Enrolling again answers the enrolment there is; only a published course takes new members.
  router.add(
      "POST", "/api/organizations/{orgId}/courses/{courseId}/enroll",
      [seminary](http::Context& c) {
        const auto& organization_id = organizations::access(c).organization_id;
        const std::string course_id = c.params.text("courseId");
        const std::string& user_id = c.user().user_id;
        const auto [enrollment, created] = seminary->db.transaction([&](db::Session& s) {
          if (!course_visible(s, organization_id, course_id, viewer_of(c)))
            throw HttpError(404, text::course_not_found);
          // Looked up before the status, so a member of a course that has since been archived
          // still gets their enrolment with a 200 and not the 409.
          if (auto existing = find_enrollment(s, course_id, user_id)) return std::pair{*existing, false};
          if (course_status(s, organization_id, course_id) != "published")
            throw HttpError(409, text::enrol_unpublished);
          const bool inserted = insert_enrollment(s, course_id, user_id, system_now_ms());
          // The event goes out only if this call added the row. When insert_enrollment() reports
          // false, the enrolment found is answered with 200 and no second event is published.
          if (inserted) seminary->events.publish(s, CourseEnrolment{organization_id, course_id, user_id, true});
          return std::pair{*find_enrollment(s, course_id, user_id), inserted};
        });
        return http::data_response(enrollment_json(enrollment), created ? 201 : 200);
      },
      reader);

  // Leaving a course; leaving one not enrolled in changes nothing.
  router.add(
      "DELETE", "/api/organizations/{orgId}/courses/{courseId}/enrollment",
      [seminary](http::Context& c) {
        const auto& organization_id = organizations::access(c).organization_id;
        const std::string course_id = c.params.text("courseId");
        seminary->db.transaction([&](db::Session& s) {
          // Checks that the course exists in the organization, not that the caller can see it, so
          // a member can also leave a course that is no longer published.
          require_course(s, organization_id, course_id);
          // Published only if a row was removed, so repeating the request announces nothing. The
          // final false marks leaving, where enrolling sends true.
          if (delete_enrollment(s, course_id, c.user().user_id))
            seminary->events.publish(s, CourseEnrolment{organization_id, course_id, c.user().user_id, false});
        });
        return http::no_content();
      },
      reader);
}

}  // namespace orvanta::seminary
