// The seminary's course calls over real sockets, on SQLite and PostgreSQL, against the demo data:
// who may make each call, which courses each member sees, writing courses, modules and lessons,
// and enrolment with the announcement it makes. Refused calls leave the data as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "in_process_app.hpp"
#include "module/domain_events.hpp"
#include "organizations/store.hpp"
#include "seminary/public/events.hpp"
#include "seminary_fixture.hpp"

namespace orvanta {
namespace {

namespace json = boost::json;
using testing::demo_email;
using testing::Rung;
using testing::text;

// Adds nothing to the fixture but gives the suite a name of its own, which the instantiation at
// the end of the file uses to run each TEST_P here once per database backend.
class SeminaryCourses : public testing::SeminaryFixture {};

// The module and the lesson are made first, as lucia, so that the rows that edit them have real
// ids to work on. The table then holds one row per call: its method, address and body, the rung it
// is tied to, the feature name and the status a permitted caller gets.
TEST_P(SeminaryCourses, EveryCallForEveryRole) {
  start();
  const std::string course = seeded_course();
  const auto module = data(
      as("lucia", "POST", "/courses/" + course + "/modules", json::object{{"title", "Modulo extra"}, {"sortOrder", 5}}),
      201);
  const std::string module_id = text(module, "id");
  const json::object lesson_body{{"title", "Leccion extra"}, {"type", "text"}, {"content", "Texto."}, {"sortOrder", 0}};
  const std::string lesson_id = text(
      data(as("lucia", "POST", "/courses/" + course + "/modules/" + module_id + "/lessons", lesson_body), 201), "id");

  // The create row may be sent more than once, and a slug already taken in the organization
  // answers 409. Building the body in a callback gives each attempt a slug of its own:
  // curso-nuevo-1, then curso-nuevo-2.
  int created = 0;
  const auto new_course = [&](const testing::Attempt&) {
    return json::serialize(
        json::object{{"title", "Curso nuevo"}, {"slug", "curso-nuevo-" + std::to_string(++created)}});
  };
  // The table is given addresses built with target, while the calls made through as pass only the
  // part that starts at /courses.
  const std::string courses = target("/courses");
  const std::string in_course = courses + "/" + course;
  // The edit row must leave the course published: a draft would turn the later enrol row from 201
  // into 404 or 409. Enrol also expects a caller who is not yet enrolled, since a repeat answers
  // 200. The other two enrolment rows need no such state: reading without an enrolment is still
  // 200, and leaving without one is still 204.
  run_authorization_table({
      {"list courses", "GET", courses, {}, Rung::viewer, "seminary", 200},
      {"list my courses", "GET", courses + "?enrolled=true", {}, Rung::viewer, "seminary", 200},
      {"read a course", "GET", in_course, {}, Rung::viewer, "seminary", 200},
      {"create a course", "POST", courses, new_course, Rung::contributor, "seminary", 201},
      {"edit a course", "PATCH", in_course, json::object{{"title", "Fundamentos de la fe"}, {"status", "published"}},
       Rung::contributor, "seminary", 200},
      {"add a module", "POST", in_course + "/modules", json::object{{"title", "Otro modulo"}, {"sortOrder", 6}},
       Rung::contributor, "seminary", 201},
      {"edit a module", "PATCH", in_course + "/modules/" + module_id,
       json::object{{"title", "Modulo extra"}, {"sortOrder", 5}}, Rung::contributor, "seminary", 200},
      {"add a lesson", "POST", in_course + "/modules/" + module_id + "/lessons", lesson_body, Rung::contributor,
       "seminary", 201},
      {"edit a lesson", "PATCH", in_course + "/lessons/" + lesson_id, lesson_body, Rung::contributor, "seminary", 200},
      {"read my enrolment", "GET", in_course + "/enrollment", {}, Rung::viewer, "seminary", 200},
      {"enrol", "POST", in_course + "/enroll", {}, Rung::viewer, "seminary", 201},
      {"leave", "DELETE", in_course + "/enrollment", {}, Rung::viewer, "seminary", 204},
  });
}

// Sets up one course for each visibility case, compares the lists that different members get, then
// checks the counts and the progress those lists carry. The enrolments made at the start feed both
// halves, so changing them changes the expected slugs as well as the enrolment count.
TEST_P(SeminaryCourses, WhoSeesWhichCourses) {
  start();
  // The member who creates a course becomes its instructor, so the choice of who decides what the
  // instructor=me filter returns later.
  const auto create = [&](const std::string& who, const std::string& slug, const std::string& status) {
    return text(
        data(as(who, "POST", "/courses", json::object{{"title", "Curso " + slug}, {"slug", slug}, {"status", status}}),
             201),
        "id");
  };
  // The only course carlos creates. It is his whole instructor=me list, and for lucia it is a
  // draft by someone else.
  const std::string draft = create("carlos", "borrador", "draft");
  const std::string open = create("lucia", "publicado", "published");
  // Starts as published although it is meant to end up archived, because enrolment is accepted
  // only in published courses. It is archived once mateo is in it.
  const std::string kept = create("lucia", "archivado", "published");
  const std::string closed = create("lucia", "archivado-ajeno", "archived");
  data(as("mateo", "POST", "/courses/" + kept + "/enroll"), 201);
  // Must come after mateo's enrolment. The title is sent along with the status because an update
  // replaces the record instead of merging into it.
  data(as("lucia", "PATCH", "/courses/" + kept, json::object{{"title", "Curso archivado"}, {"status", "archived"}}));
  // Two members join this course, which gives the enrollmentCount of 2 checked further down, while
  // mateo alone is in the archived one.
  data(as("mateo", "POST", "/courses/" + open + "/enroll"), 201);
  data(as("elena", "POST", "/courses/" + open + "/enroll"), 201);

  // Returns the slugs sorted, so the comparisons below check which courses are listed and not the
  // order in which the server sends them.
  const auto slugs = [&](const std::string& who, const std::string& query) {
    std::vector<std::string> list;
    // The answer is kept in a named variable because as_array returns a reference into it. Looping
    // straight over the call's result would leave that reference pointing at a destroyed
    // temporary.
    const auto course_list = data(as(who, "GET", "/courses" + query));
    for (const auto& course : course_list.as_array()) list.push_back(text(course, "slug"));
    std::ranges::sort(list);
    return list;
  };
  using Slugs = std::vector<std::string>;
  // An archived course stays visible to a member enrolled in it: mateo still gets archivado, and
  // elena, who never joined it, does not. Neither sees the draft or the archived course without
  // enrolments.
  EXPECT_EQ(slugs("mateo", ""), (Slugs{"archivado", "fundamentos-de-la-fe", "publicado"}));
  EXPECT_EQ(slugs("elena", ""), (Slugs{"fundamentos-de-la-fe", "publicado"}));
  // lucia gets all five, including carlos's draft, so being the instructor is not what lets her
  // see a draft.
  EXPECT_EQ(slugs("lucia", ""),
            (Slugs{"archivado", "archivado-ajeno", "borrador", "fundamentos-de-la-fe", "publicado"}));
  EXPECT_EQ(slugs("carlos", "?instructor=me"), (Slugs{"borrador"}));
  // The enrolled filter keeps the archived course, and leaves out the seeded one, which mateo can
  // see but has not joined.
  EXPECT_EQ(slugs("mateo", "?enrolled=true"), (Slugs{"archivado", "publicado"}));
  EXPECT_EQ(slugs("ana", "?enrolled=true"), Slugs{});
  // A hidden course answers 404, the same status as an id that does not exist, so the reply does
  // not tell a member that the course is there.
  EXPECT_EQ(as("mateo", "GET", "/courses/" + draft).status, 404);
  EXPECT_EQ(as("mateo", "GET", "/courses/" + closed).status, 404);
  EXPECT_EQ(as("mateo", "GET", "/courses/" + kept).status, 200);
  EXPECT_EQ(as("lucia", "GET", "/courses/" + draft).status, 200);
  EXPECT_EQ(as("mateo", "GET", "/courses/" + seeded_course(seminary_)).status, 404) << "another organization's";
  // A filter value other than the accepted one is refused, not ignored, so a mistyped filter
  // cannot come back as the full list.
  EXPECT_EQ(as("mateo", "GET", "/courses?enrolled=yes").error(),
            "Los filtros validos son enrolled=true e instructor=me");

  // Enrolment and counts from the list; progress of the enrolled list: completed lessons of all.
  const auto module = text(
      data(as("lucia", "POST", "/courses/" + open + "/modules", json::object{{"title", "Modulo"}, {"sortOrder", 0}}),
           201),
      "id");
  // Three lessons, so that one completed gives a percentage that has to be rounded. They are added
  // after the enrolments, so progress has to count the lessons the course has now.
  std::vector<std::string> lessons;
  for (int i = 0; i < 3; ++i)
    lessons.push_back(text(data(as("lucia", "POST", "/courses/" + open + "/modules/" + module + "/lessons",
                                   json::object{{"title", "Leccion " + std::to_string(i)}, {"type", "text"}}),
                                201),
                           "id"));
  // Looks up the id by the demo address, because the progress rows below are written straight to
  // the database and need the user's key.
  const auto user_of = [&](const std::string& who) {
    return db().execute("SELECT id FROM users WHERE email = $1", {demo_email(who.c_str())}).one().text(0);
  };
  // A null completed_at stands for a lesson started but not finished. Both arms of the conditional
  // are wrapped in db::Param because an integer and nullptr have no common type.
  const auto progress = [&](const std::string& lesson, const std::string& who, bool completed) {
    db().execute("INSERT INTO lesson_progress (lesson_id, user_id, completed_at, updated_at) VALUES ($1, $2, $3, 1)",
                 {lesson, user_of(who), completed ? db::Param(std::int64_t{1}) : db::Param(nullptr)});
  };
  // One of three lessons completed is 33.3, reported as 33. Counting the started lesson, or
  // elena's completion of that same lesson, would make it two of three, about 67.
  progress(lessons[0], "mateo", true);
  progress(lessons[1], "mateo", false);  // started, not completed
  progress(lessons[1], "elena", true);   // someone else's
  const auto course_list = data(as("mateo", "GET", "/courses?enrolled=true"));
  // The list holds the two courses found by the enrolled filter above: publicado, with three
  // lessons, and archivado, with none.
  for (const auto& course : course_list.as_array()) {
    EXPECT_EQ(text(course, "organizationId"), church_);
    if (course.at("slug") == "publicado") {
      EXPECT_EQ(course.at("progress").at("percentage"), 33);
      EXPECT_EQ(course.at("enrollmentCount"), 2);
      EXPECT_EQ(course.at("isEnrolled"), true);
      // Compares the whole object, so the test also fails if the instructor carries anything
      // beyond the two names, such as an address.
      EXPECT_EQ(course.at("instructor"), (json::object{{"firstName", "Lucía"}, {"lastName", "Torres"}}));
    } else {
      // With no lessons there is nothing to divide by, and the percentage is expected to be 0 and
      // not missing.
      EXPECT_EQ(course.at("progress").at("percentage"), 0) << "no lessons";
    }
  }
  // ana has joined no course, which separates the two fields: isEnrolled is about the caller and
  // is false throughout, while enrollmentCount is about the course and still says 2.
  const auto all_courses = data(as("ana", "GET", "/courses"));
  for (const auto& course : all_courses.as_array()) {
    EXPECT_FALSE(course.as_object().contains("progress")) << "only on the enrolled list";
    EXPECT_EQ(course.at("isEnrolled"), false);
    if (course.at("slug") == "publicado") {
      EXPECT_EQ(course.at("enrollmentCount"), 2);
    }
  }
}

// Follows one course from creation through its modules and lessons. The later steps rely on the
// earlier ones: the first update publishes the course so that mateo can read it, and the refusals
// reuse its slug, modules and lesson.
TEST_P(SeminaryCourses, WritingCoursesModulesAndLessons) {
  start();
  const auto created = data(as("lucia", "POST", "/courses",
                               json::object{{"title", "  Fe y obras  "},
                                            {"slug", "fe-y-obras"},
                                            {"description", "  Santiago 2  "},
                                            {"status", "draft"}}),
                            201);
  const std::string course = text(created, "id");
  // Spaces around the title and the description are removed before storing.
  EXPECT_EQ(created.at("title"), "Fe y obras");
  EXPECT_EQ(created.at("description"), "Santiago 2");
  EXPECT_EQ(created.at("instructor").at("firstName"), "Lucía") << "the creator teaches it";
  // An update replaces the record: no description clears it; the slug stays.
  const auto updated =
      data(as("lucia", "PATCH", "/courses/" + course, json::object{{"title", "Fe y obras"}, {"status", "published"}}));
  // The field is left out of the reply altogether when there is no description, not sent as null
  // or as empty text.
  EXPECT_FALSE(updated.as_object().contains("description"));
  EXPECT_EQ(updated.at("slug"), "fe-y-obras");
  EXPECT_EQ(updated.at("status"), "published");
  // One audit entry per change: the creation and the update each leave exactly one, and the
  // update's entry is also tied to the organization.
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_entries WHERE action = 'course.created' AND resource_id = $1", {course}),
            1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_entries WHERE action = 'course.updated' AND resource_id = $1 "
                  "AND organization_id = $2",
                  {course, church_}),
            1);
  // The same slug in another organization is another course.
  EXPECT_EQ(as("carlos", "POST", "/courses", json::object{{"title", "Fe"}, {"slug", "fe-y-obras"}}, seminary_).status,
            201);

  // Returns a call to be made later, when expect_refused runs the row. The body is therefore
  // captured by copy, since the parameter is gone by then; only longer-lived things are captured
  // by reference.
  auto creating = [&](json::value body) { return [&, body] { return as("lucia", "POST", "/courses", body); }; };
  // One character past the limit of 5000.
  const std::string huge(5001, 'x');
  // A taken slug is a conflict, 409, while a malformed, reserved or missing value is 400. The
  // limits are tested one step over, as with 101 characters for a maximum of 100, and a title of
  // three spaces counts as missing because it is trimmed first. Several rows can share the slug x
  // because none of them gets to create a course.
  expect_refused({
      {"slug taken", creating(json::object{{"title", "Otro"}, {"slug", "fe-y-obras"}}), 409,
       "Ya existe un curso con ese slug en esta organizacion"},
      {"slug of a fixed address", creating(json::object{{"title", "IA"}, {"slug", "ai"}}), 400,
       "Ese slug esta reservado, elige otro"},
      {"slug new", creating(json::object{{"title", "Nuevo"}, {"slug", "new"}}), 400, ""},
      {"slug with an accent", creating(json::object{{"title", "Teología"}, {"slug", "teología"}}), 400, ""},
      {"slug past 100", creating(json::object{{"title", "Largo"}, {"slug", std::string(101, 'a')}}), 400,
       "El slug no puede superar 100 caracteres"},
      {"no slug", creating(json::object{{"title", "Sin slug"}}), 400, "El slug es requerido"},
      {"blank title", creating(json::object{{"title", "   "}, {"slug", "vacio"}}), 400, "El titulo es requerido"},
      {"unknown status", creating(json::object{{"title", "X"}, {"slug", "x"}, {"status", "publicado"}}), 400,
       "El estado debe ser draft, published o archived"},
      {"huge description", creating(json::object{{"title", "X"}, {"slug", "x"}, {"description", huge}}), 400,
       "La descripcion no puede superar 5000 caracteres"},
      {"title not text", creating(json::object{{"title", 7}, {"slug", "x"}}), 400, ""},
      {"not an object", creating(json::array{}), 400, ""},
      {"slug changed by an update",
       [&] {
         // The title and status are valid, so the slug is the one thing to refuse: it is set at
         // creation and an update may not carry it, even to change it to a free one.
         return as("lucia", "PATCH", "/courses/" + course,
                   json::object{{"title", "X"}, {"slug", "otro"}, {"status", "draft"}});
       },
       400, ""},
      {"unknown course",
       [&] {
         return as("lucia", "PATCH", "/courses/nada", json::object{{"title", "X"}, {"status", "draft"}});
       },
       404, "Curso no encontrado"},
  });

  // Modules and lessons in sortOrder, then in order of creation.
  const auto add_module = [&](const std::string& title, std::int64_t order) {
    // Sends an empty description on purpose; the reading below expects it to be treated as no
    // description.
    return text(data(as("lucia", "POST", "/courses/" + course + "/modules",
                        json::object{{"title", title}, {"description", ""}, {"sortOrder", order}}),
                     201),
                "id");
  };
  // Created out of order on purpose. Segundo and Tercero share sortOrder 1, so creation order has
  // to break the tie, and Primero, created after Segundo, must come first through its 0.
  const std::string second = add_module("Segundo", 1);
  const std::string first = add_module("Primero", 0);
  add_module("Tercero", 1);
  const std::string lessons = "/courses/" + course + "/modules/" + first + "/lessons";
  // Created before the text lesson but with sortOrder 1. The text lesson gives no sortOrder and is
  // still expected first, so an omitted order has to sort below 1.
  const json::object video{{"title", "Video"},
                           {"type", "video"},
                           {"videoProvider", "youtube"},
                           {"videoUrl", "https://youtu.be/dQw4w9WgXcQ"},
                           {"sortOrder", 1}};
  const auto video_lesson = data(as("lucia", "POST", lessons, video), 201);
  EXPECT_EQ(video_lesson.at("videoUrl"), "https://youtu.be/dQw4w9WgXcQ");
  data(as("lucia", "POST", lessons, json::object{{"title", "Texto"}, {"type", "text"}, {"content", "Hola"}}), 201);
  // A plain member can read the course here because the earlier update published it. The modules
  // arrive with their lessons nested inside, so this one reply checks both orderings.
  const auto read = data(as("mateo", "GET", "/courses/" + course));
  std::vector<std::string> order;
  for (const auto& module : read.at("modules").as_array()) {
    order.push_back(text(module, "title"));
    EXPECT_FALSE(module.as_object().contains("description")) << "an empty description is none";
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Primero", "Segundo", "Tercero"}));
  const auto& first_lessons = read.at("modules").at(0).at("lessons").as_array();
  // Stops the test if a lesson is missing, since the lines below index both elements.
  ASSERT_EQ(first_lessons.size(), 2u);
  EXPECT_EQ(first_lessons[0].at("title"), "Texto");
  EXPECT_EQ(first_lessons[0].at("content"), "Hola");
  EXPECT_EQ(first_lessons[1].at("title"), "Video");

  // A lesson update without provider clears provider and address.
  const std::string lesson = text(video_lesson, "id");
  // Type video is accepted without a provider, so a video lesson can exist before it has a video.
  const auto plain = data(as("lucia", "PATCH", "/courses/" + course + "/lessons/" + lesson,
                             json::object{{"title", "Video"}, {"type", "video"}, {"sortOrder", 1}}));
  EXPECT_FALSE(plain.as_object().contains("videoProvider"));
  EXPECT_FALSE(plain.as_object().contains("videoUrl"));

  // A course of the same organization that lucia can also edit, so a refusal below comes from the
  // mismatch between course and module or lesson, not from her rights.
  const std::string other_course = seeded_course();
  // Method, path and body are captured by copy because the row is run after this lambda has
  // returned and its parameters are gone.
  auto lesson_call = [&](const std::string& method, const std::string& path, json::value body) {
    return [&, method, path, body] { return as("lucia", method, path, body); };
  };
  const std::string edit = "/courses/" + course + "/lessons/" + lesson;
  // The first three rows use ids that exist, but under a different course from the one in the
  // address: the whole path must fit together, or the answer is 404. The rest have a correct path
  // and a bad body, hence 400. An order sent as the text "1" is refused, not converted, and the
  // content is 200 * 1024 + 1 = 204801 characters, one over the limit.
  expect_refused({
      {"lesson under another course", lesson_call("PATCH", "/courses/" + other_course + "/lessons/" + lesson, video),
       404, "Leccion no encontrada"},
      {"module of another course",
       lesson_call("POST", "/courses/" + other_course + "/modules/" + first + "/lessons", video), 404,
       "Modulo no encontrado"},
      {"module edit under another course",
       lesson_call("PATCH", "/courses/" + other_course + "/modules/" + second,
                   json::object{{"title", "X"}, {"sortOrder", 0}}),
       404, "Modulo no encontrado"},
      {"negative order",
       lesson_call("PATCH", "/courses/" + course + "/modules/" + second,
                   json::object{{"title", "X"}, {"sortOrder", -1}}),
       400, "El orden debe ser un numero entero mayor o igual a 0"},
      {"order as text",
       lesson_call("PATCH", "/courses/" + course + "/modules/" + second,
                   json::object{{"title", "X"}, {"sortOrder", "1"}}),
       400, ""},
      {"no lesson title", lesson_call("PATCH", edit, json::object{{"type", "text"}}), 400,
       "El titulo de la leccion es requerido"},
      {"unknown type", lesson_call("PATCH", edit, json::object{{"title", "X"}, {"type", "audio"}}), 400,
       "El tipo de leccion debe ser video, text o quiz"},
      {"address not http",
       lesson_call(
           "PATCH", edit,
           json::object{
               {"title", "X"}, {"type", "video"}, {"videoProvider", "youtube"}, {"videoUrl", "javascript:alert(1)"}}),
       400, "La URL de YouTube debe empezar con http:// o https://"},
      {"address of an upload",
       lesson_call(
           "PATCH", edit,
           json::object{
               {"title", "X"}, {"type", "video"}, {"videoProvider", "spaces"}, {"videoUrl", "https://x.test/v.mp4"}}),
       400, "La URL del video solo se indica con el proveedor youtube"},
      {"content past 200 KB",
       lesson_call("PATCH", edit,
                   json::object{{"title", "X"}, {"type", "text"}, {"content", std::string(200 * 1024 + 1, 'a')}}),
       400, "El contenido de la leccion no puede superar 200 KB"},
  });
}

// Walks the enrolment through none, enrolled, enrolled again, left and left again. The status
// tells a change from a repeat when enrolling, 201 against 200, but leaving answers 204 both
// times.
TEST_P(SeminaryCourses, EnrollingIsIdempotentAndOnlyInPublishedCourses) {
  start();
  const std::string course = seeded_course();
  const std::string path = "/courses/" + course;
  // Having no enrolment is a normal answer, 200 with null data, not a 404.
  EXPECT_TRUE(data(as("mateo", "GET", path + "/enrollment")).is_null());
  const auto enrolled = data(as("mateo", "POST", path + "/enroll"), 201);
  EXPECT_EQ(text(enrolled, "courseId"), course);
  const auto again = data(as("mateo", "POST", path + "/enroll"), 200);
  // Compares the whole record, so a repeat that replaced the enrolment or rewrote one of its
  // fields would show up here.
  EXPECT_EQ(again, enrolled);
  EXPECT_EQ(data(as("mateo", "GET", path + "/enrollment")), enrolled);
  EXPECT_EQ(as("mateo", "DELETE", path + "/enrollment").status, 204);
  EXPECT_TRUE(data(as("mateo", "GET", path + "/enrollment")).is_null());
  EXPECT_EQ(as("mateo", "DELETE", path + "/enrollment").status, 204) << "leaving twice changes nothing";

  // No status is sent, and the course comes out as a draft, as the refusals below show.
  const std::string draft =
      text(data(as("lucia", "POST", "/courses", json::object{{"title", "Borrador"}, {"slug", "borrador"}}), 201), "id");
  // Visibility is decided before the published rule. lucia can see the draft and is told why she
  // cannot enrol, 409; mateo cannot see it and gets the same 404 as for an unknown course.
  expect_refused({
      {"a draft, as its author", [&] { return as("lucia", "POST", "/courses/" + draft + "/enroll"); }, 409,
       "Solo puedes matricularte en cursos publicados"},
      {"a draft, as a member", [&] { return as("mateo", "POST", "/courses/" + draft + "/enroll"); }, 404,
       "Curso no encontrado"},
      {"another organization's",
       [&] { return as("mateo", "POST", "/courses/" + seeded_course(seminary_) + "/enroll"); }, 404, ""},
  });
}

// Enrolling and leaving announce the change to the modules that follow it, in the transaction of
// the change.
TEST(SeminaryEvents, EnrollingAndLeavingAnnounceTheChange) {
  // Both variables are captured by reference in the subscriber, so they are declared before the
  // server and outlive it.
  std::vector<seminary::CourseEnrolment> announced;
  bool refuse = false;
  testing::InProcessApp server([&](app::Services& services) {
    services.events.subscribe<seminary::CourseEnrolment>([&](db::Session&, const seminary::CourseEnrolment& event) {
      // Throws before recording, so a refused event does not reach the announced list.
      if (refuse) throw std::runtime_error("a follower failed");
      announced.push_back(event);
    });
  });
  // The organization is created with all features on, so the course calls are not refused for a
  // disabled feature.
  const auto church = organizations::ensure_organization(
      server.db(), {"Iglesia", "iglesia", {}, organizations::FeatureSet::all_on()}, system_now_ms());
  // Creating the course takes a contributor, while a viewer is enough to enrol and leave, so the
  // learner gets the lower role.
  const auto author = server.token_of("autora", church, organizations::Role::contributor);
  const auto learner = server.token_of("alumno", church, organizations::Role::viewer);
  const std::string courses = "/api/organizations/" + church + "/courses";
  // Published from the start, because enrolment in a draft is refused and there would be no event
  // to observe.
  const auto created = server.call("POST", courses, author, R"({"title":"Curso","slug":"curso","status":"published"})");
  ASSERT_EQ(created.status, 201) << created.body;
  const std::string course = text(json::parse(created.body).at("data"), "id");
  // The event carries the user's id and not the address, so the id is fetched to compare with it.
  const auto learner_id = server.db().execute("SELECT id FROM users WHERE email = 'alumno@example.com'").one().text(0);

  EXPECT_EQ(server.call("POST", courses + "/" + course + "/enroll", learner).status, 201);
  EXPECT_EQ(server.call("POST", courses + "/" + course + "/enroll", learner).status, 200);
  // Two calls but one event: the second finds the enrolment in place. The assertion stops the test
  // before an empty list could be indexed.
  ASSERT_EQ(announced.size(), 1u) << "enrolling again announces nothing";
  EXPECT_EQ(announced[0].organization_id, church);
  EXPECT_EQ(announced[0].course_id, course);
  EXPECT_EQ(announced[0].user_id, learner_id);
  EXPECT_TRUE(announced[0].enrolled);
  EXPECT_EQ(server.call("DELETE", courses + "/" + course + "/enrollment", learner).status, 204);
  EXPECT_EQ(server.call("DELETE", courses + "/" + course + "/enrollment", learner).status, 204);
  // The second leave changed nothing and announced nothing, so the total is 2 and not 3. The same
  // event type reports both directions, with enrolled set to false for leaving.
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_FALSE(announced[1].enrolled);

  // A follower that fails fails the enrolment: the two stay in step.
  refuse = true;
  // The learner has left by now, so this is a real enrolment and the subscriber is called. Were
  // the learner still enrolled, the call would answer 200 without reaching the follower.
  EXPECT_EQ(server.call("POST", courses + "/" + course + "/enroll", learner).status, 500);
  // Null data shows that the enrolment was rolled back together with the failed announcement and
  // not left behind by the 500.
  EXPECT_EQ(server.call("GET", courses + "/" + course + "/enrollment", learner).body, R"({"data":null})");
}

// Covers the SeminaryCourses tests only. The event test above is a plain TEST on its own server
// and runs once.
INSTANTIATE_TEST_SUITE_P(Backends, SeminaryCourses, testing::all_backends(), testing::BackendName());

}  // namespace
}  // namespace orvanta
