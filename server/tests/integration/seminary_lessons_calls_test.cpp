// A learner's progress in a lesson and a lesson's stored video, over real sockets on SQLite and
// PostgreSQL: who may make each call, the union the server keeps of the player's reports, when
// a lesson counts as completed, and how an uploaded or imported video is bound to its lesson.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "checkout_paths.hpp"
#include "multipart_body.hpp"
#include "seminary_fixture.hpp"

namespace orvanta {
namespace {

namespace json = boost::json;
namespace fs = std::filesystem;
using testing::Rung;
using testing::text;

// Writes the number as four bytes, high byte first, the order MP4 box fields use. 1000 is 0x3E8
// and becomes 00 00 03 E8. The braces build the string from four single characters, so zero bytes
// stay in it and do not end it.
std::string be32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}
std::string box(const std::string& type, const std::string& payload) {
  // The size at the front of a box counts its own four bytes and the four of the type, hence the
  // 8. "ftyp" with the eight bytes "isom0000" gives a size of 16. `type` must be exactly four
  // characters, or the boxes after it are read from the wrong place.
  return be32(static_cast<std::uint32_t>(payload.size() + 8)) + type + payload;
}
// The boxes of an MP4 file whose movie header says `seconds`; the media data comes first, as a
// recorder writes it.
std::string mp4_of(std::uint32_t seconds) {
  // A version 0 movie header: version and flags, two times left at zero, 1000 units per second,
  // then the length in those units, so 42 seconds are written as 42000. The 80 zero bytes fill the
  // fixed fields that follow and bring the payload to its 100 bytes.
  const std::string header = be32(0) + be32(0) + be32(0) + be32(1000) + be32(seconds * 1000) + std::string(80, '\0');
  // With these sizes "moov" starts at byte 16 + 4008 = 4024, so a reader finds the length only by
  // stepping over the media data by its box size, not by looking at the first bytes.
  return box("ftyp", "isom0000") + box("mdat", std::string(4000, 'v')) + box("moov", box("mvhd", header));
}

// Gives each test a running server and a module of its own holding one video lesson without a
// file. Lessons are authored by the contributor and watched by the member and the viewer, so the
// helpers that write lessons are fixed to the first while `report` takes the caller's name.
class SeminaryLessons : public testing::SeminaryFixture {
 protected:
  void SetUp() override {
    // The server has to run before the rest, which is made through its calls. The order below
    // matters too: the module's path needs the course, and the lesson's path needs both.
    start();
    course_ = seeded_course();
    module_ = text(data(as("lucia", "POST", "/courses/" + course_ + "/modules",
                           json::object{{"title", "Videos"}, {"sortOrder", 9}}),
                        201),
                   "id");
    // No file and no address are given, so the length of this video is unknown until a test
    // uploads one. Tests about watched seconds therefore upload first, and the test about
    // unmeasured videos relies on none being there.
    video_lesson_ = new_lesson(json::object{{"title", "Clase en video"}, {"type", "video"}, {"sortOrder", 0}});
  }

  std::string new_lesson(const json::object& body) {
    // Answers the new lesson's id and expects the call to give 201. It reads `course_` and
    // `module_`, so it works only once those are set.
    return text(data(as("lucia", "POST", "/courses/" + course_ + "/modules/" + module_ + "/lessons", body), 201), "id");
  }
  // This is the path as `as` takes it. Calls that go through the authorization table or
  // `demo().call` wrap it in `target` first.
  std::string lesson_path(const std::string& lesson) { return "/courses/" + course_ + "/lessons/" + lesson; }

  // Asks for an upload form for the lesson and sends the file ({type, bytes}) through it.
  testing::HttpResult upload(const std::string& lesson, const std::pair<std::string, std::string>& file) {
    // An upload takes two requests. The contributor asks for a form, and the file is then posted
    // to the address in that form together with the fields it came with. The second request
    // carries no login, so what the server knows of the permission has to come from the form
    // itself.
    const auto form =
        data(as("lucia", "POST", lesson_path(lesson) + "/video/upload-url", json::object{{"fileName", "clase.mp4"}}));
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& [name, value] : form.at("fields").as_object()) fields.emplace_back(name, value.as_string());
    const std::string url(form.at("url").as_string());
    // `http_request` takes a port and a path, so the host is cut off. An address without "/api/"
    // would make `substr` throw and fail the test there.
    const std::string target = url.substr(url.find("/api/"));
    // The raw result is handed back, because tests expect 204 for a video and 400 for a file of
    // another type.
    return testing::http_request(
        demo().port(), "POST", target, testing::multipart(fields, file),
        {{"Content-Type", std::string("multipart/form-data; boundary=") + testing::kBoundary}});
  }

  // Finds a lesson the way an editor sees it, by reading the whole course and searching its
  // modules. It reads afresh on each call, so a test can compare the record before and after a
  // change.
  json::value lesson_record(const std::string& lesson) {
    const auto course = data(as("lucia", "GET", "/courses/" + course_));
    for (const auto& module : course.at("modules").as_array())
      for (const auto& found : module.at("lessons").as_array())
        if (text(found, "id") == lesson) return found;
    // A lesson that is not in the course gives a null value. Callers then use `at` or `as_object`
    // on it, which throws, so a missing lesson fails the test and cannot pass for one without a
    // video.
    return nullptr;
  }

  // The position may have a fraction, as a player reports it, while the intervals are pairs of
  // whole seconds. The answer is returned unchecked, so the caller decides which status to expect.
  testing::HttpResult report(const std::string& who, const std::string& lesson, double time,
                             const json::array& intervals) {
    return as(who, "POST", "/lessons/" + lesson + "/progress",
              json::object{{"currentTime", time}, {"watchedIntervals", intervals}});
  }

  // `orvanta-server lesson-video LESSON PATH` on the test's database and folder.
  int lesson_video(const std::string& lesson, const fs::path& path) {
    // The command finds the test's data through its two environment variables, so it works on the
    // same database and folder as the running server. Paths stand in single quotes and must not
    // contain one. Its output is dropped, and what remains to judge it by is the status.
    const std::string command = "ORVANTA_DATA_DIR='" + demo().database.data_dir() + "' ORVANTA_DATABASE_URL='" +
                                demo().database.url() + "' '" + ORVANTA_SERVER_BINARY + "' lesson-video " + lesson +
                                " '" + path.string() + "' >/dev/null 2>&1";
    // On POSIX this is a wait status and not the plain exit code, so callers compare it with zero
    // and nothing else.
    return std::system(command.c_str());
  }

  // The three ids are filled by `SetUp` in the order they are declared, each one needed to make
  // the next.
  std::string course_;
  std::string module_;
  std::string video_lesson_;
};

TEST_P(SeminaryLessons, EveryCallForEveryRole) {
  // Without a stored file the row for the video address would get 404 even for those allowed to
  // ask, so the upload comes before the table.
  ASSERT_EQ(upload(video_lesson_, {"video/mp4", mp4_of(60)}).status, 204);
  const std::string progress = target("/lessons/" + video_lesson_ + "/progress");
  const std::string lesson = target(lesson_path(video_lesson_));
  // The rows can run again for one role after another: reading changes no permission, and the
  // report of seconds 0 to 3 adds nothing to a union that already has them. Asking for an upload
  // form takes a contributor, the other three calls a viewer.
  run_authorization_table({
      {"read my progress", "GET", progress, {}, Rung::viewer, "seminary", 200},
      {"report my progress", "POST", progress,
       json::serialize(json::object{{"currentTime", 3.5}, {"watchedIntervals", json::array{json::array{0, 3}}}}),
       Rung::viewer, "seminary", 200},
      {"video address", "GET", lesson + "/video-url", {}, Rung::viewer, "seminary", 200},
      {"video upload form", "POST", lesson + "/video/upload-url",
       json::serialize(json::object{{"fileName", "clase.mp4"}}), Rung::contributor, "seminary", 200},
  });
}

TEST_P(SeminaryLessons, TheServerKeepsTheUnionOfEveryReport) {
  // A length of 100 makes a watched second equal to one percent, which keeps the numbers below
  // easy to follow.
  ASSERT_EQ(upload(video_lesson_, {"video/mp4", mp4_of(100)}).status, 204);
  using Pairs = json::array;
  // The position 10.9 is cut to 10. The intervals [0,5] and [5,10] touch and become [0,10],
  // counted as 10 seconds, so an interval's end is not counted as a second of its own. Ten seconds
  // watched still leave the status at "not_started".
  const auto first = data(report("mateo", video_lesson_, 10.9, Pairs{Pairs{0, 5}, Pairs{5, 10}}));
  EXPECT_EQ(first, (json::object{{"lastPosition", 10},
                                 {"watchedIntervals", Pairs{Pairs{0, 10}}},
                                 {"watchedSeconds", 10},
                                 {"status", "not_started"}}));
  // A late report that knows less loses nothing; a jump past the end is cut to the length.
  data(report("mateo", video_lesson_, 4, Pairs{Pairs{0, 4}}));
  // The stored [0,10] is joined with three intervals sent out of order, and [95,400] is cut to
  // [95,100]. The result comes back sorted, and its lengths are 10 + 5 + 20 + 5 = 40 seconds.
  const auto later = data(report("mateo", video_lesson_, 60, Pairs{Pairs{40, 60}, Pairs{30, 35}, Pairs{95, 400}}));
  EXPECT_EQ(later.at("watchedIntervals"), (Pairs{Pairs{0, 10}, Pairs{30, 35}, Pairs{40, 60}, Pairs{95, 100}}));
  EXPECT_EQ(later.at("watchedSeconds"), 40);
  EXPECT_EQ(later.at("lastPosition"), 60);
  EXPECT_EQ(data(as("mateo", "GET", "/lessons/" + video_lesson_ + "/progress")), later);

  // 89 of 100 seconds: not yet; 90: completed, once; the last five seconds resume at 0.
  EXPECT_EQ(data(report("mateo", video_lesson_, 80, Pairs{Pairs{10, 30}, Pairs{60, 89}})).at("status"), "not_started");
  // The report before this one left [0,35], [40,89] and [95,100], which is 35 + 49 + 5 = 89
  // seconds. Adding [89,91] stretches the middle interval to [40,91] and brings the sum to 91. The
  // position 97.5 lies in the last five seconds, so it is stored as 0.
  const auto done = data(report("mateo", video_lesson_, 97.5, Pairs{Pairs{89, 91}}));
  EXPECT_EQ(done.at("status"), "completed");
  EXPECT_EQ(done.at("lastPosition"), 0);
  // `count` serves here to read a single number, the time of completion. The query names no
  // learner, which works because just one learner has reported on this lesson so far.
  const auto completed_at = [&] {
    return count("SELECT completed_at FROM lesson_progress WHERE lesson_id = $1", {video_lesson_});
  };
  const auto first_completion = completed_at();
  // This report covers the whole video, so it meets the condition for completion again. The time
  // stored earlier must survive it.
  data(report("mateo", video_lesson_, 20, Pairs{Pairs{0, 100}}));
  EXPECT_EQ(completed_at(), first_completion) << "completed once";

  // Progress is the caller's own.
  EXPECT_EQ(data(as("elena", "GET", "/lessons/" + video_lesson_ + "/progress")),
            (json::object{
                {"lastPosition", 0}, {"watchedIntervals", Pairs{}}, {"watchedSeconds", 0}, {"status", "not_started"}}));
}

TEST_P(SeminaryLessons, LessonsWithoutAMeasuredVideoAreCompletedByOpeningThem) {
  const std::string text_lesson =
      new_lesson(json::object{{"title", "Lectura"}, {"type", "text"}, {"content", "Juan 3:16"}, {"sortOrder", 1}});
  const std::string youtube = new_lesson(json::object{{"title", "Charla"},
                                                      {"type", "video"},
                                                      {"videoProvider", "youtube"},
                                                      {"videoUrl", "https://youtu.be/abcdefghijk"},
                                                      {"sortOrder", 2}});
  const std::string quiz = new_lesson(json::object{{"title", "Examen"}, {"type", "quiz"}, {"sortOrder", 3}});
  // `second_visit` is the status expected when the same learner reads the progress a second time,
  // and `what` names the case in a failure message.
  struct Case {
    const char* what;
    std::string lesson;
    const char* second_visit;
  };
  const Case cases[] = {
      {"a text lesson", text_lesson, "completed"},
      {"a YouTube lesson", youtube, "completed"},
      {"a video of unknown length", video_lesson_, "completed"},
      {"a quiz lesson waits for a passed attempt", quiz, "not_started"},
  };
  for (const auto& c : cases) {
    // Reading progress also records the visit. The first read answers with the state before it,
    // and the second shows what the first one did. For the quiz lesson both say "not_started",
    // since a visit does not complete it.
    const std::string path = "/lessons/" + c.lesson + "/progress";
    EXPECT_EQ(data(as("mateo", "GET", path)).at("status"), "not_started") << c.what << ": the note shows next time";
    EXPECT_EQ(data(as("mateo", "GET", path)).at("status"), c.second_visit) << c.what;
  }
  // A report never completes a video whose length is unknown; opening it did.
  const std::string unmeasured = new_lesson(json::object{{"title", "Sin largo"}, {"type", "video"}, {"sortOrder", 4}});
  EXPECT_EQ(data(report("elena", unmeasured, 5000, json::array{json::array{0, 5000}})).at("status"), "not_started");
}

TEST_P(SeminaryLessons, AQuizLessonIsCompletedByAPassedAttempt) {
  const std::string quiz_id = seeded_quiz();
  const std::string lesson = seeded_lesson("Evaluación del curso");
  // The seeded quiz is timed, and a timed quiz takes answers only in a window opened by reading
  // it. The learners below send their attempts without reading first, so the limit is removed.
  data(as("lucia", "PATCH", "/quizzes/" + quiz_id, json::object{{"timeLimit", nullptr}}));
  json::array right;
  json::array wrong;
  // The quiz is read as an author because learners get it without the answers, which are needed
  // here to build an attempt that passes.
  const auto authored = data(as("lucia", "GET", "/quizzes/" + quiz_id));
  for (const auto& question : authored.at("questions").as_array()) {
    right.push_back(json::object{{"questionId", question.at("id")}, {"answer", question.at("answer")}});
    wrong.push_back(json::object{{"questionId", question.at("id")}, {"answer", "no se"}});
  }
  // This reads the progress and so counts as a visit. It does not disturb the check, because a
  // visit leaves a quiz lesson as it is.
  const auto status = [&](const std::string& who) {
    return data(as(who, "GET", "/lessons/" + lesson + "/progress")).at("status");
  };
  EXPECT_EQ(data(as("elena", "POST", "/quizzes/" + quiz_id + "/attempts", json::object{{"answers", wrong}}), 201)
                .at("passed"),
            false);
  EXPECT_EQ(data(as("mateo", "POST", "/quizzes/" + quiz_id + "/attempts", json::object{{"answers", right}}), 201)
                .at("passed"),
            true);
  // The first read already says "completed", whereas a text lesson says so on the second. The
  // attempt completed the lesson, not the visit, and the failed attempt of the other learner left
  // hers untouched.
  EXPECT_EQ(status("mateo"), "completed");
  EXPECT_EQ(status("elena"), "not_started");
}

TEST_P(SeminaryLessons, BadReportsAndOtherOrganizationsLessonsAreRefused) {
  const std::string progress = "/lessons/" + video_lesson_ + "/progress";
  // A draft course with a module and a lesson of its own. It serves twice: as content a member may
  // not see, and as the wrong course in the path of a lesson that does exist.
  const std::string draft =
      text(data(as("lucia", "POST", "/courses",
                   json::object{{"title", "Borrador"}, {"slug", "borrador"}, {"status", "draft"}}),
                201),
           "id");
  const std::string draft_module = text(
      data(as("lucia", "POST", "/courses/" + draft + "/modules", json::object{{"title", "M"}, {"sortOrder", 0}}), 201),
      "id");
  const std::string draft_lesson =
      text(data(as("lucia", "POST", "/courses/" + draft + "/modules/" + draft_module + "/lessons",
                   json::object{{"title", "L"}, {"type", "text"}}),
                201),
           "id");
  const std::string elsewhere = seeded_lesson("La oración", seminary_);
  // Sixty thousand valid pairs of about six bytes make a body of some 360 KB. Since the JSON and
  // the intervals are correct, the size is what gets it refused, with 413 and not 400.
  std::string huge = R"({"currentTime": 1, "watchedIntervals": [)";
  for (int i = 0; i < 60'000; ++i) huge += (i ? ",[1,2]" : "[1,2]");
  huge += "]}";
  // The request is sent later, when `expect_refused` calls the inner function. The body is copied
  // into it because the parameter is gone by then, while `progress` outlives the calls and is held
  // by reference.
  const auto reporting = [&](json::value body) { return [&, body] { return as("mateo", "POST", progress, body); }; };
  expect_refused({
      {"reversed interval",
       reporting(json::object{{"currentTime", 3}, {"watchedIntervals", json::array{json::array{9, 2}}}}), 400,
       "Los intervalos vistos deben ser pares de segundos enteros con el inicio no mayor que el fin"},
      {"fraction", reporting(json::object{{"currentTime", 3}, {"watchedIntervals", json::array{json::array{0.5, 2}}}}),
       400, ""},
      {"negative position", reporting(json::object{{"currentTime", -3}, {"watchedIntervals", json::array{}}}), 400,
       "La posicion del video debe ser un numero no negativo"},
      {"not JSON",
       [&] { return demo().call("POST", target(progress), token("mateo"), std::string("{\"currentTime\": NaN}")); },
       400, ""},
      {"oversized report", [&] { return demo().call("POST", target(progress), token("mateo"), huge); }, 413, ""},
      {"another organization's lesson", [&] { return as("mateo", "GET", "/lessons/" + elsewhere + "/progress"); }, 404,
       "Leccion no encontrada"},
      {"a draft course's lesson, for a member",
       [&] {
         return as("mateo", "POST", "/lessons/" + draft_lesson + "/progress",
                   json::object{{"currentTime", 1}, {"watchedIntervals", json::array{}}});
       },
       404, "Leccion no encontrada"},
      {"no video yet", [&] { return as("mateo", "GET", lesson_path(video_lesson_) + "/video-url"); }, 404,
       "El video de esta leccion aun no esta disponible"},
      {"a lesson of another course",
       [&] {
         // The contributor may write in both courses and the lesson exists, so the refusal comes
         // from the path alone: the lesson is not one of that course.
         return as("lucia", "POST", "/courses/" + draft + "/lessons/" + video_lesson_ + "/video/upload-url",
                   json::object{{"fileName", "x.mp4"}});
       },
       404, "Leccion no encontrada"},
  });
  // The same lesson gave a member 404 above, so that answer depended on who asked and not on the
  // lesson being unreadable.
  EXPECT_EQ(as("lucia", "GET", "/lessons/" + draft_lesson + "/progress").status, 200) << "authors see drafts";
}

TEST_P(SeminaryLessons, AnUploadedVideoIsBoundToItsLessonUntilReplaced) {
  // A file that is not a video lands nowhere.
  EXPECT_EQ(upload(video_lesson_, {"application/pdf", "%PDF-1.4"}).status, 400);
  // The key is absent altogether, not null, so the refused file left no trace in the lesson.
  EXPECT_FALSE(lesson_record(video_lesson_).as_object().contains("videoUrl"));

  ASSERT_EQ(upload(video_lesson_, {"video/mp4", mp4_of(42)}).status, 204);
  const auto bound = lesson_record(video_lesson_);
  EXPECT_EQ(bound.at("videoUrl"), "stored:video") << "a marker, never the file's address";
  EXPECT_EQ(bound.at("videoProvider"), "spaces");
  EXPECT_EQ(bound.at("videoDuration"), 42);
  // The key is read from the database because the calls show only the marker. It is kept to tell
  // later whether the second upload stored a new file.
  const auto first_key =
      db().execute("SELECT video_key FROM course_lessons WHERE id = $1", {video_lesson_}).one().text(0);

  // The editor's update sends no address for an uploaded video: the file stays bound.
  data(as("lucia", "PATCH", lesson_path(video_lesson_),
          json::object{{"title", "Clase en video"}, {"type", "video"}, {"videoProvider", "spaces"}, {"sortOrder", 0}}));
  EXPECT_EQ(lesson_record(video_lesson_).at("videoUrl"), "stored:video");
  // The address is asked for by a learner and then fetched without a login. The body is compared
  // with the whole file, so a shortened or altered copy would fail.
  const std::string address(data(as("mateo", "GET", lesson_path(video_lesson_) + "/video-url")).at("url").as_string());
  const auto played = testing::http_request(demo().port(), "GET", address.substr(address.find("/api/")));
  EXPECT_EQ(played.status, 200);
  EXPECT_EQ(played.body, mp4_of(42));

  // A new upload replaces the file and releases the old one.
  ASSERT_EQ(upload(video_lesson_, {"video/mp4", mp4_of(7)}).status, 204);
  EXPECT_EQ(lesson_record(video_lesson_).at("videoDuration"), 7);
  EXPECT_NE(db().execute("SELECT video_key FROM course_lessons WHERE id = $1", {video_lesson_}).one().text(0),
            first_key);
  // The old file passes as released whether its row is marked or gone, since the query counts rows
  // that still hold the key unreleased.
  EXPECT_EQ(count("SELECT COUNT(*) FROM storage_files WHERE file_key = $1 AND released = 0", {first_key}), 0);
}

TEST_P(SeminaryLessons, DeletesTakeEverythingAlongAndStartedContentNeedsAManager) {
  ASSERT_EQ(upload(video_lesson_, {"video/mp4", mp4_of(30)}).status, 204);
  // The key has to be read now, because the lesson's row disappears with the delete and the file
  // could not be looked up afterwards.
  const std::string key =
      db().execute("SELECT video_key FROM course_lessons WHERE id = $1", {video_lesson_}).one().text(0);
  const std::string quiz_lesson = new_lesson(json::object{
      {"title", "Examen"}, {"type", "quiz"}, {"content", "La gracia es el favor de Dios."}, {"sortOrder", 1}});
  generated_quiz(quiz_lesson);
  // The author's own visits start nothing.
  data(as("lucia", "GET", "/lessons/" + video_lesson_ + "/progress"));
  // A report of position 0 with no intervals is enough to count as started. The contributor's two
  // 409 refusals below rest on it.
  data(report("mateo", quiz_lesson, 0, json::array{}));

  expect_refused({
      {"a member", [&] { return as("mateo", "DELETE", lesson_path(video_lesson_)); }, 403, ""},
      {"a viewer", [&] { return as("elena", "DELETE", "/courses/" + course_ + "/modules/" + module_); }, 403, ""},
      {"a contributor, a lesson a learner started", [&] { return as("lucia", "DELETE", lesson_path(quiz_lesson)); },
       409, "Hay estudiantes que ya comenzaron este contenido; pide a un gestor o administrador que lo elimine"},
      {"a contributor, the module of that lesson",
       [&] { return as("lucia", "DELETE", "/courses/" + course_ + "/modules/" + module_); }, 409, ""},
      {"a lesson through another course",
       [&] { return as("carlos", "DELETE", "/courses/" + seeded_course(seminary_) + "/lessons/" + quiz_lesson); }, 404,
       ""},
      {"a module of another course",
       [&] { return as("carlos", "DELETE", "/courses/" + course_ + "/modules/" + module_ + "x"); }, 404,
       "Modulo no encontrado"},
  });
  // This has to come before the module is deleted, which would take the lesson along. It succeeds
  // for a contributor although she opened the lesson herself, while the started quiz lesson was
  // refused to her.
  EXPECT_EQ(as("lucia", "DELETE", lesson_path(video_lesson_)).status, 204) << "only its author had opened it";
  EXPECT_EQ(count("SELECT COUNT(*) FROM storage_files WHERE file_key = $1 AND released = 0", {key}), 0);
  EXPECT_EQ(as("carlos", "DELETE", "/courses/" + course_ + "/modules/" + module_).status, 204) << "a manager may";
  // The rows are counted directly, since a lesson or quiz whose module is gone can no longer be
  // reached by its path. Deleting the module alone must clear its lessons and what hangs on them.
  for (const char* sql : {"SELECT COUNT(*) FROM course_lessons WHERE module_id = $1",
                          "SELECT COUNT(*) FROM course_modules WHERE id = $1"})
    EXPECT_EQ(count(sql, {module_}), 0) << sql;
  for (const char* sql : {"SELECT COUNT(*) FROM quizzes WHERE lesson_id = $1",
                          "SELECT COUNT(*) FROM lesson_progress WHERE lesson_id = $1",
                          "SELECT COUNT(*) FROM lesson_passages WHERE lesson_id = $1"})
    EXPECT_EQ(count(sql, {quiz_lesson}), 0) << sql;
  const auto course = data(as("mateo", "GET", "/courses/" + course_));
  for (const auto& module : course.at("modules").as_array()) EXPECT_NE(text(module, "id"), module_);
}

TEST_P(SeminaryLessons, RenditionsMadeElsewhereComeInThroughTheCommand) {
  // The videos are made on the spot, so the test is skipped where the tool is missing.
  // `GTEST_SKIP` leaves the test here.
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
  const fs::path work = fs::path(demo().database.data_dir()) / "renditions";
  fs::create_directories(work / "hls");
  // A generated picture of 6 seconds, so no video has to be kept with the tests. Both forms below
  // are made from it and must end up with the same length.
  const std::string source = "-f lavfi -i testsrc=duration=6:size=160x90:rate=10 -pix_fmt yuv420p ";
  ASSERT_EQ(std::system(("ffmpeg -loglevel error -y " + source + "'" + (work / "clase.mp4").string() + "'").c_str()),
            0);
  ASSERT_EQ(std::system(("ffmpeg -loglevel error -y " + source + "-hls_time 2 -hls_playlist_type vod '" +
                         (work / "hls" / "index.m3u8").string() + "'")
                            .c_str()),
            0);
  const std::string hls_lesson = new_lesson(json::object{{"title", "Clase HLS"}, {"type", "video"}, {"sortOrder", 1}});

  // The command takes a single file or a folder with a playlist. It runs beside the live server,
  // whose next answers must already show what it stored.
  ASSERT_EQ(lesson_video(video_lesson_, work / "clase.mp4"), 0);
  ASSERT_EQ(lesson_video(hls_lesson, work / "hls"), 0);
  EXPECT_EQ(lesson_record(video_lesson_).at("videoDuration"), 6);
  EXPECT_EQ(lesson_record(hls_lesson).at("videoDuration"), 6);
  EXPECT_EQ(lesson_record(hls_lesson).at("videoProvider"), "spaces");

  const std::string playlist(data(as("mateo", "GET", lesson_path(hls_lesson) + "/video-url")).at("url").as_string());
  EXPECT_TRUE(playlist.ends_with("/index.m3u8")) << playlist;
  // "index.m3u8" has 10 characters, and taking them off leaves the folder with its final slash:
  // "/api/x/index.m3u8" has 17, and the first 7 are "/api/x/".
  const std::string folder = playlist.substr(playlist.find("/api/"), playlist.size() - playlist.find("/api/") - 10);
  const auto listed = testing::http_request(demo().port(), "GET", folder + "index.m3u8");
  ASSERT_EQ(listed.status, 200);
  // The segments open with the playlist's own signature.
  const auto segment = listed.body.find("index0.ts");
  // Segments are cut at key frames, so how many there are depends on the encoder. The test
  // therefore relies on the first one alone, which ffmpeg names after the playlist.
  ASSERT_NE(segment, std::string::npos) << listed.body;
  EXPECT_EQ(testing::http_request(demo().port(), "GET", folder + "index0.ts").status, 200);

  // The file exists and was accepted above, so the unknown lesson is the one reason left for the
  // command to fail.
  EXPECT_NE(lesson_video("ffffffffffffffffffffffffffffffff", work / "clase.mp4"), 0) << "no such lesson";
}

// Runs the tests above once for each backend. A test that passes on one database may still fail on
// the other, and the backend's name in the test's name tells which.
INSTANTIATE_TEST_SUITE_P(Backends, SeminaryLessons, testing::all_backends(), testing::BackendName());

}  // namespace
}  // namespace orvanta
