// The seminary calls over real sockets, on SQLite and PostgreSQL, against the demo data: who may
// make each call, courses and their visibility, quizzes scored on the server with their time
// windows, and the assistant (private conversations, the monthly quota, the offline answers and
// the OpenAI-compatible service against a local stand-in). Refused calls leave the data as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <boost/json.hpp>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backends.hpp"
#include "core/clock.hpp"
#include "demo_server.hpp"
#include "fake_api.hpp"
#include "in_process_app.hpp"
#include "module/domain_events.hpp"
#include "organizations/store.hpp"
#include "scripture/importer.hpp"
#include "seminary/public/events.hpp"

namespace orvanta {
namespace {

namespace json = boost::json;
using testing::demo_email;
using testing::DemoServer;
using testing::HttpResult;

// Returns a copy, so the string outlives the JSON value it was read from. at() throws on a missing
// key and as_string() on a value that is not text, so a malformed answer ends the test with an
// exception instead of comparing an empty string.
std::string text(const json::value& v, std::string_view key) { return std::string(v.at(key).as_string()); }

// Drives one demo server per test over HTTP, on the backend given as the test parameter. The
// server is built by start() and not by SetUp, because some tests need their own environment
// variables or a prepared database; the other helpers use what start() fills in, so it has to be a
// test's first call.
class SeminaryCalls : public ::testing::TestWithParam<db::Backend> {
 protected:
  void start(const std::map<std::string, std::string>& env = {},
             const std::function<void(db::Database&)>& prepare = {}) {
    demo_ = std::make_unique<DemoServer>(GetParam(), env, prepare);
    // The lookups go through the running server signed in as ana, so demo_ has to exist first.
    // They also put ana's token in the cache. A missing slug throws, which ends the test here
    // rather than later with an empty id in an address.
    church_ = organization_id("comunidad-de-gracia");
    seminary_ = organization_id("seminario-del-norte");
  }
  DemoServer& demo() { return *demo_; }
  db::Database& db() { return demo_->database.db(); }

  // The access token of a demo user, signed in once.
  const std::string& token(const std::string& name) {
    // An empty entry means not signed in yet. A test can also store a token itself, as the role
    // table does for "fuera", and then no login is tried for that name. The map has no lock: tests
    // that call as() from several threads have used the same name before, so the threads find an
    // existing entry and insert nothing. References into a std::map stay valid when other names
    // are added.
    auto& token = tokens_[name];
    if (token.empty()) token = demo_->login(demo_email(name.c_str()));
    return token;
  }
  // A new account that belongs to no organization.
  std::string outsider() {
    // Registers through the public call and returns the token without caching it, so the caller
    // decides under which name as() will find it. The address is fixed, so a second call on the
    // same server would try to register the same account again.
    const auto answer = demo_->call("POST", "/api/auth/register", "",
                                    json::serialize(json::object{{"firstName", "Pedro"},
                                                                 {"lastName", "Fuera"},
                                                                 {"email", "fuera@example.com"},
                                                                 {"password", "contraseña-segura"}}));
    EXPECT_EQ(answer.status, 201) << answer.body;
    return text(answer.json().at("data"), "accessToken");
  }
  std::string organization_id(const std::string& slug) {
    const auto organization_list = demo_->call("GET", "/api/organizations", token("ana")).json().at("data");
    for (const auto& organization : organization_list.as_array())
      if (text(organization, "slug") == slug) return text(organization, "id");
    // Throws because the helper has to return an id, and a gtest ASSERT can only be used in
    // functions returning void. The test then stops with the slug in the message.
    throw std::runtime_error("no demo organization " + slug);
  }

  // A call under the church's address, "/courses" standing for "/api/organizations/{church}/courses".
  HttpResult as(const std::string& who, const std::string& method, const std::string& path,
                const std::optional<json::value>& body = std::nullopt, const std::string& organization = "") {
    // `path` has to start with a slash and may carry a query. An empty `organization` means the
    // church; tests of isolation between organizations pass seminary_ instead.
    const std::string target = "/api/organizations/" + (organization.empty() ? church_ : organization) + path;
    // An empty `who` sends an empty token, which is how the role table makes its signed out call.
    // No body at all differs from an empty JSON object: std::nullopt sends nothing, while
    // json::object{} is sent as "{}", the form used to start a conversation without a lesson.
    return demo_->call(method, target, who.empty() ? "" : token(who),
                       body ? std::optional<std::string>(json::serialize(*body)) : std::nullopt);
  }
  // The answer's data, once the call answered `status`.
  json::value data(const HttpResult& answer, int status = 200) {
    // The check is not fatal, so a wrong status is recorded and the test goes on with a JSON null.
    // Callers that read a field from it then throw. Null can also be the genuine answer, as for
    // the enrolment of someone who is not enrolled; the two differ in that only the first leaves a
    // recorded failure. Calls answering 204 are checked by their status instead of through here.
    EXPECT_EQ(answer.status, status) << answer.body;
    if (answer.status != status) return nullptr;
    return answer.json().at("data");
  }

  // Finds the course by its slug, so no test depends on a fixed id. Both demo organizations have a
  // course with this slug, and the argument chooses between them; without it the church's is
  // returned.
  std::string seeded_course(const std::string& organization = "") {
    // data() returns by value and as_array() a reference into that value. Looping directly over
    // the call would leave the loop reading a destroyed temporary, so the list is kept in a
    // variable first. The same pattern is used in the other loops over answers.
    const auto course_list = data(as("ana", "GET", "/courses", std::nullopt, organization));
    for (const auto& course : course_list.as_array())
      if (course.at("slug") == "fundamentos-de-la-fe") return text(course, "id");
    throw std::runtime_error("the demo course is missing");
  }
  // The seeded course's lesson of that title.
  std::string seeded_lesson(const std::string& title, const std::string& organization = "") {
    // The organization is passed both to find the course and to read it: a course id is looked up
    // under its own organization, and another one answers 404. The modules are then walked in turn
    // and the first lesson with exactly this title wins.
    const auto course = data(as("ana", "GET", "/courses/" + seeded_course(organization), std::nullopt, organization));
    for (const auto& module : course.at("modules").as_array())
      for (const auto& lesson : module.at("lessons").as_array())
        if (text(lesson, "title") == title) return text(lesson, "id");
    throw std::runtime_error("no demo lesson " + title);
  }
  // The demo's published timed quiz.
  std::string seeded_quiz() {
    // Asked as ana, who sees drafts as well. The first entry is still the published quiz, because
    // the list puts published quizzes ahead of drafts, an order checked in
    // EditingPublishingAndDeletingQuizzes.
    const auto list = data(as("ana", "GET", "/quizzes?lessonId=" + seeded_lesson("Evaluación del curso")));
    return text(list.at(0), "id");
  }
  // A draft quiz written for a lesson by its contributor.
  json::value generated_quiz(const std::string& lesson_id) {
    // lucia is a contributor, the lowest role allowed to do this, and as an author she gets the
    // answers and explanations in the reply, which several tests read. Learners get 404 for the
    // quiz until it is published. A successful call takes one use from the organization's monthly
    // assistant quota.
    return data(as("lucia", "POST", "/quizzes/generate", json::object{{"lessonId", lesson_id}}), 201);
  }
  std::string new_conversation(const std::string& who, const std::optional<std::string>& lesson = std::nullopt) {
    // Without a lesson the object stays empty and is still sent, so the server receives a JSON
    // body in both cases.
    json::object body;
    if (lesson) body["lessonId"] = *lesson;
    return text(data(as(who, "POST", "/ai/conversations", body), 201), "id");
  }
  // Returns the raw answer without checking it, so it can serve for refusals and from several
  // threads. answer_to() is the checked form for questions expected to succeed.
  HttpResult ask(const std::string& who, const std::string& conversation, const std::string& question) {
    return as(who, "POST", "/ai/conversations/" + conversation + "/messages", json::object{{"message", question}});
  }
  std::string answer_to(const std::string& who, const std::string& conversation, const std::string& question) {
    // A failed call has already been recorded by data(), and the empty string lets the test
    // continue to its remaining questions instead of throwing on a missing field.
    const auto sent = data(ask(who, conversation, question), 201);
    return sent.is_null() ? "" : text(sent.at("assistantMessage"), "content");
  }
  // Reads the first column of a single row as an integer, so it serves for any such query and not
  // just COUNT; the quiz test uses it to read ai_usage.used. It goes straight to the database,
  // past the access rules of the calls under test.
  std::int64_t count(const std::string& sql, std::initializer_list<db::Param> params = {}) {
    return db().execute(sql, params).one().integer(0);
  }

  // Everything the seminary stores, to show a refused call changed nothing.
  std::string snapshot() {
    // Builds one text from the stored rows, so that two moments can be compared with a plain
    // string comparison, and a failure prints both states.
    std::string dump;
    // The rows are ordered by key because neither backend promises an order without it. Numbers
    // are cast to text so that all columns are read the same way. Including updated_at reveals a
    // write that left the other columns as they were; ai_usage and the count of audit entries
    // reveal a refused call that was still charged or logged as done.
    for (const char* sql :
         {"SELECT id, title, COALESCE(description, ''), status, slug, CAST(updated_at AS TEXT) FROM courses ORDER BY "
          "id",
          "SELECT id, title, CAST(sort_order AS TEXT), CAST(updated_at AS TEXT) FROM course_modules ORDER BY id",
          "SELECT id, title, COALESCE(content, ''), COALESCE(video_url, ''), CAST(updated_at AS TEXT) "
          "FROM course_lessons ORDER BY id",
          "SELECT id, course_id, user_id FROM course_enrollments ORDER BY id",
          "SELECT id, title, status, CAST(passing_score AS TEXT), CAST(updated_at AS TEXT) FROM quizzes ORDER BY id",
          "SELECT id, question, answer, options, CAST(points AS TEXT) FROM quiz_questions ORDER BY id",
          "SELECT id, status, CAST(total_score AS TEXT) FROM quiz_attempts ORDER BY id",
          "SELECT id, title, CAST(updated_at AS TEXT) FROM ai_conversations ORDER BY id",
          "SELECT CAST(COUNT(*) AS TEXT) FROM ai_messages",
          "SELECT organization_id, period, CAST(used AS TEXT) FROM ai_usage ORDER BY organization_id",
          "SELECT CAST(COUNT(*) AS TEXT) FROM audit_entries"}) {
      for (const auto& row : db().execute(sql).rows) {
        // A database null is written as NULL, so it differs from an empty text wherever the query
        // has not already merged the two with COALESCE. The bar closes a column, the line break a
        // row, and the two dashes after the loop a table, so a value cannot move from one table's
        // part to the next unnoticed.
        for (const auto& value : row.values) dump += value.value_or("NULL") + "|";
        dump += "\n";
      }
      dump += "--\n";
    }
    return dump;
  }

  // One refused call with what it should answer. `run` is a function and not a finished result,
  // because expect_refused() has to take its snapshot before the call is made. Most cases capture
  // variables of the test by reference, so the list has to be used while those are alive, as it is
  // when built in the argument.
  struct Refused {
    const char* name;
    std::function<HttpResult()> run;
    int status;
    std::string error;  // empty: any sentence
  };
  void expect_refused(const std::vector<Refused>& cases) {
    for (const auto& c : cases) {
      // Taken immediately before the call, so whatever earlier cases or setup did is part of the
      // starting point. A `run` that prepares something inside itself may therefore only read, as
      // the cases that look up a seeded lesson or another quiz's question do; a write there would
      // be reported as a change made by the refusal.
      const std::string before = snapshot();
      const auto answer = c.run();
      EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body;
      if (c.error.empty()) {
        // Even where the wording is left open, a refusal has to carry some sentence for the user.
        EXPECT_FALSE(answer.error().empty()) << c.name;
      } else {
        EXPECT_EQ(answer.error(), c.error) << c.name;
      }
      // The checks in this loop are not fatal, so one broken case does not hide the following
      // ones, and the case name in the message tells them apart.
      EXPECT_EQ(snapshot(), before) << c.name << " changed the data";
    }
  }

  // Null until start() runs. It owns both the server and the database that db() gives access to.
  std::unique_ptr<DemoServer> demo_;
  // Access tokens by demo name, filled on first use by token(). They last for one test, as gtest
  // builds a new fixture for each.
  std::map<std::string, std::string> tokens_;
  // Ids and not slugs: church_ is the default organization in as(), and seminary_ is the second
  // one, used to show that data does not cross between organizations.
  std::string church_;
  std::string seminary_;
};

// Callers of the authorization table, lowest first; the church's demo members by role.
constexpr std::array<const char*, 7> kCallers{"", "fuera", "elena", "mateo", "lucia", "carlos", "ana"};
// Parallel to kCallers: the same index gives the role of that caller, used only in messages. An
// entry added or moved in one has to be added or moved in the other.
constexpr std::array<const char*, 7> kCallerRoles{"signed out",  "non-member", "viewer", "member",
                                                  "contributor", "manager",    "admin"};
// Positions in kCallers, which lets a permission be a comparison: a caller is allowed when its
// index is at least the minimum. Index 2 is elena, 4 is lucia and 5 is carlos. kViewer as minimum
// means any member. Reordering kCallers without changing these numbers would shift the whole
// table.
constexpr int kViewer = 2, kContributor = 4, kManager = 5;

// Runs a table of calls once for each of the seven callers and derives the expected status from
// the caller's position. The setup creates what the addresses need, and the last part switches the
// organization's features off to show that a sufficient role alone does not open a call.
TEST_P(SeminaryCalls, EveryCallForEveryRole) {
  start();
  // Stored before the first call as "fuera", so as() treats the new account like a demo user and
  // token() does not try to log it in with a demo address.
  tokens_["fuera"] = outsider();
  const std::string course = seeded_course();
  const std::string grace = seeded_lesson("¿Qué es la gracia?");
  const auto module = data(
      as("lucia", "POST", "/courses/" + course + "/modules", json::object{{"title", "Modulo extra"}, {"sortOrder", 5}}),
      201);
  const std::string module_id = text(module, "id");
  // Serves for both adding and editing a lesson, since an edit sends the whole record again.
  const json::object lesson_body{{"title", "Leccion extra"}, {"type", "text"}, {"content", "Texto."}, {"sortOrder", 0}};
  const std::string lesson_id = text(
      data(as("lucia", "POST", "/courses/" + course + "/modules/" + module_id + "/lessons", lesson_body), 201), "id");
  // A published quiz without time limit, for attempts.
  const auto quiz = generated_quiz(grace);
  const std::string quiz_id = text(quiz, "id");
  // Viewers and members are in the table for reading and answering this quiz, and for them a draft
  // would be 404. Having no time limit matters too: a timed quiz has to be opened again before
  // another attempt is taken.
  data(as("lucia", "PATCH", "/quizzes/" + quiz_id, json::object{{"status", "published"}}));
  const auto& question = quiz.at("questions").at(0).as_object();
  // Sends the question's own stored values back, so the save is valid however the generated
  // question reads, and repeating it for several callers leaves the quiz in the same state.
  const json::object question_body{{"question", question.at("question")},
                                   {"options", question.at("options")},
                                   {"answer", question.at("answer")},
                                   {"explanation", question.at("explanation")},
                                   {"points", question.at("points")}};

  // One row of the table. The path is a function of the caller because some calls use up or own
  // what they name: a conversation can be reached by its user alone, and a deleted quiz cannot be
  // deleted by the next caller.
  struct Call {
    const char* name;
    const char* method;
    std::function<std::string(int caller)> path;
    std::optional<json::value> body;
    int minimum;  // index into kCallers of the lowest caller allowed
    int success;
  };
  const auto fixed = [](std::string path) { return [path](int) { return path; }; };
  // The caller's own conversation (another one for those refused before the handler).
  std::string any_conversation = new_conversation("ana");
  // Callers from viewer up get a new conversation of their own at each evaluation; a shared one
  // would answer 404 to everyone but its owner and would be gone after the first delete. The
  // signed out caller and the non-member cannot create one, so they name ana's, which exists, and
  // are refused for who they are.
  const auto own_conversation = [&](std::string rest) {
    return [&, rest](int caller) {
      return "/ai/conversations/" + (caller >= kViewer ? new_conversation(kCallers[caller]) : any_conversation) + rest;
    };
  };
  // Makes the slug of each created course unique, as a repeated one would be refused with 409. It
  // rises once per caller, refused or not, so lucia at index 4 sends curso-nuevo-5 and ana at
  // index 6 sends curso-nuevo-7.
  int created = 0;
  // The rows run in this order against the same data, and some depend on it. The edit of the
  // course keeps it published, so that later rows still work for viewers. Enrolling expects 201
  // from each member, which holds because none is enrolled before that row; a second one would
  // answer 200. Deleting a quiz writes a new one for the callers allowed to delete, so the shared
  // quiz is left in place.
  const std::vector<Call> calls{
      {"list courses", "GET", fixed("/courses"), std::nullopt, kViewer, 200},
      {"list my courses", "GET", fixed("/courses?enrolled=true"), std::nullopt, kViewer, 200},
      {"read a course", "GET", fixed("/courses/" + course), std::nullopt, kViewer, 200},
      {"create a course", "POST", fixed("/courses"), std::nullopt, kContributor, 201},
      {"edit a course", "PATCH", fixed("/courses/" + course),
       json::object{{"title", "Fundamentos de la fe"}, {"status", "published"}}, kContributor, 200},
      {"add a module", "POST", fixed("/courses/" + course + "/modules"),
       json::object{{"title", "Otro modulo"}, {"sortOrder", 6}}, kContributor, 201},
      {"edit a module", "PATCH", fixed("/courses/" + course + "/modules/" + module_id),
       json::object{{"title", "Modulo extra"}, {"sortOrder", 5}}, kContributor, 200},
      {"add a lesson", "POST", fixed("/courses/" + course + "/modules/" + module_id + "/lessons"), lesson_body,
       kContributor, 201},
      {"edit a lesson", "PATCH", fixed("/courses/" + course + "/lessons/" + lesson_id), lesson_body, kContributor, 200},
      {"read my enrolment", "GET", fixed("/courses/" + course + "/enrollment"), std::nullopt, kViewer, 200},
      {"enrol", "POST", fixed("/courses/" + course + "/enroll"), std::nullopt, kViewer, 201},
      {"leave", "DELETE", fixed("/courses/" + course + "/enrollment"), std::nullopt, kViewer, 204},
      {"list a lesson's quizzes", "GET", fixed("/quizzes?lessonId=" + grace), std::nullopt, kViewer, 200},
      {"read a quiz", "GET", fixed("/quizzes/" + quiz_id), std::nullopt, kViewer, 200},
      {"save a quiz", "PATCH", fixed("/quizzes/" + quiz_id), json::object{{"passingScore", 70}}, kContributor, 200},
      {"save a question", "PATCH", fixed("/quizzes/" + quiz_id + "/questions/" + text(question, "id")), question_body,
       kContributor, 200},
      {"read the results", "GET", fixed("/quizzes/" + quiz_id + "/results"), std::nullopt, kContributor, 200},
      {"answer a quiz", "POST", fixed("/quizzes/" + quiz_id + "/attempts"), json::object{{"answers", json::array{}}},
       kViewer, 201},
      {"write a quiz", "POST", fixed("/quizzes/generate"), json::object{{"lessonId", grace}}, kContributor, 201},
      {"delete a quiz", "DELETE",
       [&](int caller) { return "/quizzes/" + (caller >= kManager ? text(generated_quiz(grace), "id") : quiz_id); },
       std::nullopt, kManager, 204},
      {"list conversations", "GET", fixed("/ai/conversations"), std::nullopt, kViewer, 200},
      {"start a conversation", "POST", fixed("/ai/conversations"), json::object{}, kViewer, 201},
      {"read a conversation", "GET", own_conversation(""), std::nullopt, kViewer, 200},
      {"ask", "POST", own_conversation("/messages"), json::object{{"message", "¿Qué es la gracia?"}}, kViewer, 201},
      {"delete a conversation", "DELETE", own_conversation(""), std::nullopt, kViewer, 204},
      {"read the usage", "GET", fixed("/ai/usage"), std::nullopt, kViewer, 200},
  };

  for (const auto& call : calls) {
    // Lowest caller first, so the refusals meet the data before the allowed callers change it.
    for (int i = 0; i < static_cast<int>(kCallers.size()); ++i) {
      // Evaluated before the snapshot, because building the path may itself create a conversation
      // or a quiz. Done after it, that creation would look like a change made by the refused call.
      const std::string path = call.path(i);
      auto body = call.body;
      if (std::string_view(call.name) == "create a course")
        body = json::object{{"title", "Curso nuevo"}, {"slug", "curso-nuevo-" + std::to_string(++created)}};
      const std::string before = snapshot();
      const auto answer = as(kCallers[i], call.method, path, body);
      // Signed out is 401, a caller below the minimum who is not a member gets 404, and a member
      // whose role is too low gets 403. For "delete a quiz" with minimum 5 this gives 401, 404,
      // then 403 for elena, mateo and lucia, and 204 for carlos and ana. The non-member at index 1
      // cannot pass the comparison, since the lowest minimum is 2.
      const int expected = i == 0 ? 401 : i >= call.minimum ? call.success : i == 1 ? 404 : 403;
      EXPECT_EQ(answer.status, expected) << call.name << " as " << kCallerRoles[i] << ": " << answer.body;
      // Allowed calls may change the data, so the snapshot is compared for refusals alone.
      if (expected >= 400) {
        EXPECT_FALSE(answer.error().empty()) << call.name << " as " << kCallerRoles[i];
        EXPECT_EQ(snapshot(), before) << call.name << " as " << kCallerRoles[i] << " changed the data";
      }
    }
  }

  // Each call needs its feature: quizzes are written with the seminary alone, the assistant needs its own.
  data(as("ana", "PATCH", "/features", json::object{{"aiAssistant", false}}));
  EXPECT_EQ(as("mateo", "GET", "/ai/usage").status, 403);
  EXPECT_EQ(as("mateo", "GET", "/ai/conversations").status, 403);
  EXPECT_EQ(as("lucia", "POST", "/quizzes/generate", json::object{{"lessonId", grace}}).status, 201);
  // The reverse of the step above: the assistant is on again and the seminary off. Writing a quiz
  // is now refused while the usage can be read, so that call depends on the seminary feature and
  // not on the assistant's.
  data(as("ana", "PATCH", "/features", json::object{{"seminary", false}, {"aiAssistant", true}}));
  EXPECT_EQ(as("mateo", "GET", "/courses").status, 403);
  EXPECT_EQ(as("lucia", "POST", "/quizzes/generate", json::object{{"lessonId", grace}}).status, 403);
  EXPECT_EQ(as("mateo", "GET", "/ai/usage").status, 200);
}

// Sets up one course in each state that matters (a draft, a published one, an archived one with a
// learner in it and an archived one without) and then compares the lists and single reads of
// different members.
TEST_P(SeminaryCalls, WhoSeesWhichCourses) {
  start();
  const auto create = [&](const std::string& who, const std::string& slug, const std::string& status) {
    return text(
        data(as(who, "POST", "/courses", json::object{{"title", "Curso " + slug}, {"slug", slug}, {"status", status}}),
             201),
        "id");
  };
  // Written by carlos so that lucia, who is not its author, can show below that a contributor sees
  // other people's drafts as well.
  const std::string draft = create("carlos", "borrador", "draft");
  const std::string open = create("lucia", "publicado", "published");
  const std::string kept = create("lucia", "archivado", "published");
  const std::string closed = create("lucia", "archivado-ajeno", "archived");
  // mateo has to enrol while the course is still published, since enrolment is refused in any
  // other state. The update that follows archives it, which leaves an archived course with an
  // enrolled learner.
  data(as("mateo", "POST", "/courses/" + kept + "/enroll"), 201);
  data(as("lucia", "PATCH", "/courses/" + kept, json::object{{"title", "Curso archivado"}, {"status", "archived"}}));
  data(as("mateo", "POST", "/courses/" + open + "/enroll"), 201);
  data(as("elena", "POST", "/courses/" + open + "/enroll"), 201);

  const auto slugs = [&](const std::string& who, const std::string& query) {
    std::vector<std::string> list;
    const auto course_list = data(as(who, "GET", "/courses" + query));
    for (const auto& course : course_list.as_array()) list.push_back(text(course, "slug"));
    // Sorted because the comparison is about which courses are visible, not about the order the
    // server lists them in.
    std::ranges::sort(list);
    return list;
  };
  using Slugs = std::vector<std::string>;
  // mateo and elena differ here by enrolment and not by role: both see published courses, and
  // mateo also keeps the archived one he was enrolled in. The archived course without learners is
  // absent from both lists. lucia, from contributor up, gets all five.
  EXPECT_EQ(slugs("mateo", ""), (Slugs{"archivado", "fundamentos-de-la-fe", "publicado"}));
  EXPECT_EQ(slugs("elena", ""), (Slugs{"fundamentos-de-la-fe", "publicado"}));
  EXPECT_EQ(slugs("lucia", ""),
            (Slugs{"archivado", "archivado-ajeno", "borrador", "fundamentos-de-la-fe", "publicado"}));
  // Limits the list to courses the caller teaches. The seeded and the published courses that
  // carlos may also see drop out, and his own draft remains.
  EXPECT_EQ(slugs("carlos", "?instructor=me"), (Slugs{"borrador"}));
  EXPECT_EQ(slugs("mateo", "?enrolled=true"), (Slugs{"archivado", "publicado"}));
  EXPECT_EQ(slugs("ana", "?enrolled=true"), Slugs{});
  // 404 and not 403: a course the caller may not see is answered as if it did not exist, for
  // drafts, for archived courses without an enrolment and for those of another organization alike.
  EXPECT_EQ(as("mateo", "GET", "/courses/" + draft).status, 404);
  EXPECT_EQ(as("mateo", "GET", "/courses/" + closed).status, 404);
  EXPECT_EQ(as("mateo", "GET", "/courses/" + kept).status, 200);
  EXPECT_EQ(as("lucia", "GET", "/courses/" + draft).status, 200);
  EXPECT_EQ(as("mateo", "GET", "/courses/" + seeded_course(seminary_)).status, 404) << "another organization's";
  // A filter value that is not recognised is an error and is not ignored, so a mistyped filter
  // cannot pass for the full list.
  EXPECT_EQ(as("mateo", "GET", "/courses?enrolled=yes").error(),
            "Los filtros validos son enrolled=true e instructor=me");

  // Enrolment and counts from the list; progress of the enrolled list: completed lessons of all.
  const auto module = text(
      data(as("lucia", "POST", "/courses/" + open + "/modules", json::object{{"title", "Modulo"}, {"sortOrder", 0}}),
           201),
      "id");
  // Three lessons, so that one completed lesson gives a fraction that does not divide evenly. The
  // open course had none until now.
  std::vector<std::string> lessons;
  for (int i = 0; i < 3; ++i)
    lessons.push_back(text(data(as("lucia", "POST", "/courses/" + open + "/modules/" + module + "/lessons",
                                   json::object{{"title", "Leccion " + std::to_string(i)}, {"type", "text"}}),
                                201),
                           "id"));
  const auto user_of = [&](const std::string& who) {
    return db().execute("SELECT id FROM users WHERE email = $1", {demo_email(who.c_str())}).one().text(0);
  };
  // Written directly to the table, which lets the test place an unfinished lesson or another
  // user's progress exactly. completed_at decides: a time means completed, null means merely
  // started.
  const auto progress = [&](const std::string& lesson, const std::string& who, bool completed) {
    db().execute("INSERT INTO lesson_progress (lesson_id, user_id, completed_at, updated_at) VALUES ($1, $2, $3, 1)",
                 {lesson, user_of(who), completed ? db::Param(std::int64_t{1}) : db::Param(nullptr)});
  };
  progress(lessons[0], "mateo", true);
  progress(lessons[1], "mateo", false);  // started, not completed
  progress(lessons[1], "elena", true);   // someone else's
  const auto course_list = data(as("mateo", "GET", "/courses?enrolled=true"));
  for (const auto& course : course_list.as_array()) {
    EXPECT_EQ(text(course, "organizationId"), church_);
    if (course.at("slug") == "publicado") {
      // One of three lessons is completed, 33.3 percent, reported as 33. Counting the lesson mateo
      // only started, or the one elena completed, would make it two of three and give 66 or 67.
      EXPECT_EQ(course.at("progress").at("percentage"), 33);
      EXPECT_EQ(course.at("enrollmentCount"), 2);
      EXPECT_EQ(course.at("isEnrolled"), true);
      EXPECT_EQ(course.at("instructor"), (json::object{{"firstName", "Lucía"}, {"lastName", "Torres"}}));
    } else {
      // The archived course has no lessons, so its total is zero; the answer is 0 percent rather
      // than an error from dividing by it.
      EXPECT_EQ(course.at("progress").at("percentage"), 0) << "no lessons";
    }
  }
  // ana is enrolled in nothing, so isEnrolled is false throughout, while enrollmentCount still
  // reports the two enrolments of mateo and elena. The first describes the caller, the second the
  // course.
  const auto all_courses = data(as("ana", "GET", "/courses"));
  for (const auto& course : all_courses.as_array()) {
    EXPECT_FALSE(course.as_object().contains("progress")) << "only on the enrolled list";
    EXPECT_EQ(course.at("isEnrolled"), false);
    if (course.at("slug") == "publicado") {
      EXPECT_EQ(course.at("enrollmentCount"), 2);
    }
  }
}

// Follows one course from creation through its updates, modules and lessons, with a list of
// refused requests after each stage. The limits are tested with values one past them, so an
// off-by-one in a check would show.
TEST_P(SeminaryCalls, WritingCoursesModulesAndLessons) {
  start();
  // Title and description are sent with spaces around them, to show that they are trimmed before
  // being stored.
  const auto created = data(as("lucia", "POST", "/courses",
                               json::object{{"title", "  Fe y obras  "},
                                            {"slug", "fe-y-obras"},
                                            {"description", "  Santiago 2  "},
                                            {"status", "draft"}}),
                            201);
  const std::string course = text(created, "id");
  EXPECT_EQ(created.at("title"), "Fe y obras");
  EXPECT_EQ(created.at("description"), "Santiago 2");
  EXPECT_EQ(created.at("instructor").at("firstName"), "Lucía") << "the creator teaches it";
  // An update replaces the record: no description clears it; the slug stays.
  const auto updated =
      data(as("lucia", "PATCH", "/courses/" + course, json::object{{"title", "Fe y obras"}, {"status", "published"}}));
  EXPECT_FALSE(updated.as_object().contains("description"));
  EXPECT_EQ(updated.at("slug"), "fe-y-obras");
  EXPECT_EQ(updated.at("status"), "published");
  // Exactly one audit entry for the creation and one for the update: each accepted change is
  // recorded, and once. Refused ones must add none, which the snapshots in expect_refused() watch
  // through the entry count.
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_entries WHERE action = 'course.created' AND resource_id = $1", {course}),
            1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_entries WHERE action = 'course.updated' AND resource_id = $1 "
                  "AND organization_id = $2",
                  {course, church_}),
            1);
  // The same slug in another organization is another course.
  EXPECT_EQ(as("carlos", "POST", "/courses", json::object{{"title", "Fe"}, {"slug", "fe-y-obras"}}, seminary_).status,
            201);

  // Turns a body into a function that sends it later, the form Refused needs. The body is copied
  // into the inner function, since the temporary it came from is gone by the time the case runs.
  auto creating = [&](json::value body) { return [&, body] { return as("lucia", "POST", "/courses", body); }; };
  const std::string huge(5001, 'x');
  // Several cases share the slug "x". That works because none of them may create a course: if one
  // did, its own status would be wrong, and the next could fail on a taken slug. "ai" and "new"
  // are well formed but refused as slugs.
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
         // Sending a slug with an update is an error even though the rest of the body is valid; it
         // is not dropped silently, so a caller cannot believe the address changed.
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
    return text(data(as("lucia", "POST", "/courses/" + course + "/modules",
                        json::object{{"title", title}, {"description", ""}, {"sortOrder", order}}),
                     201),
                "id");
  };
  // Created as Segundo (1), Primero (0), Tercero (1) and expected as Primero, Segundo, Tercero.
  // The 0 moves Primero ahead although it was created second, and the tie at 1 is settled by
  // creation. Creating them in the final order would prove neither rule.
  const std::string second = add_module("Segundo", 1);
  const std::string first = add_module("Primero", 0);
  add_module("Tercero", 1);
  const std::string lessons = "/courses/" + course + "/modules/" + first + "/lessons";
  const json::object video{{"title", "Video"},
                           {"type", "video"},
                           {"videoProvider", "youtube"},
                           {"videoUrl", "https://youtu.be/dQw4w9WgXcQ"},
                           {"sortOrder", 1}};
  const auto video_lesson = data(as("lucia", "POST", lessons, video), 201);
  EXPECT_EQ(video_lesson.at("videoUrl"), "https://youtu.be/dQw4w9WgXcQ");
  // Sent without a sortOrder and after the video. It is still listed ahead of the video's 1, so a
  // missing order does not simply mean last.
  data(as("lucia", "POST", lessons, json::object{{"title", "Texto"}, {"type", "text"}, {"content", "Hola"}}), 201);
  const auto read = data(as("mateo", "GET", "/courses/" + course));
  std::vector<std::string> order;
  for (const auto& module : read.at("modules").as_array()) {
    order.push_back(text(module, "title"));
    EXPECT_FALSE(module.as_object().contains("description")) << "an empty description is none";
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Primero", "Segundo", "Tercero"}));
  const auto& first_lessons = read.at("modules").at(0).at("lessons").as_array();
  // Fatal, because the next lines index into the array and would read past its end if a lesson
  // were missing.
  ASSERT_EQ(first_lessons.size(), 2u);
  EXPECT_EQ(first_lessons[0].at("title"), "Texto");
  EXPECT_EQ(first_lessons[0].at("content"), "Hola");
  EXPECT_EQ(first_lessons[1].at("title"), "Video");

  // A lesson update without provider clears provider and address.
  const std::string lesson = text(video_lesson, "id");
  // As with courses, the body replaces the record: what is left out is cleared and does not keep
  // its old value. A client that wants to keep the video has to send provider and address again.
  const auto plain = data(as("lucia", "PATCH", "/courses/" + course + "/lessons/" + lesson,
                             json::object{{"title", "Video"}, {"type", "video"}, {"sortOrder", 1}}));
  EXPECT_FALSE(plain.as_object().contains("videoProvider"));
  EXPECT_FALSE(plain.as_object().contains("videoUrl"));

  // A real course of the same organization. The refusals that use it therefore come from the
  // lesson or module not belonging to the course in the address, and not from an unknown course or
  // a foreign organization.
  const std::string other_course = seeded_course();
  auto lesson_call = [&](const std::string& method, const std::string& path, json::value body) {
    return [&, method, path, body] { return as("lucia", method, path, body); };
  };
  const std::string edit = "/courses/" + course + "/lessons/" + lesson;
  // A lesson and a module are accepted only under their own course. For videos, the address has to
  // be http or https, and it may be given only with the youtube provider. The content limit is
  // counted in kilobytes of 1024: 200 * 1024 + 1 is 204801, one past the largest accepted size.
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

TEST_P(SeminaryCalls, EnrollingIsIdempotentAndOnlyInPublishedCourses) {
  start();
  const std::string course = seeded_course();
  const std::string path = "/courses/" + course;
  // Not being enrolled is a normal state here: the call answers 200 with null data, not 404.
  EXPECT_TRUE(data(as("mateo", "GET", path + "/enrollment")).is_null());
  const auto enrolled = data(as("mateo", "POST", path + "/enroll"), 201);
  EXPECT_EQ(text(enrolled, "courseId"), course);
  // 200 in place of 201 tells that nothing was created. The whole record is compared with the
  // first answer, so a second enrolment that replaced the first one would be noticed by its
  // changed fields.
  const auto again = data(as("mateo", "POST", path + "/enroll"), 200);
  EXPECT_EQ(again, enrolled);
  EXPECT_EQ(data(as("mateo", "GET", path + "/enrollment")), enrolled);
  EXPECT_EQ(as("mateo", "DELETE", path + "/enrollment").status, 204);
  EXPECT_TRUE(data(as("mateo", "GET", path + "/enrollment")).is_null());
  EXPECT_EQ(as("mateo", "DELETE", path + "/enrollment").status, 204) << "leaving twice changes nothing";

  const std::string draft =
      text(data(as("lucia", "POST", "/courses", json::object{{"title", "Borrador"}, {"slug", "borrador"}}), 201), "id");
  // The same draft gives two different refusals. lucia may see it, so she is told why she cannot
  // enrol; mateo may not, so for him the course does not exist and its state is not given away.
  expect_refused({
      {"a draft, as its author", [&] { return as("lucia", "POST", "/courses/" + draft + "/enroll"); }, 409,
       "Solo puedes matricularte en cursos publicados"},
      {"a draft, as a member", [&] { return as("mateo", "POST", "/courses/" + draft + "/enroll"); }, 404,
       "Curso no encontrado"},
      {"another organization's",
       [&] { return as("mateo", "POST", "/courses/" + seeded_course(seminary_) + "/enroll"); }, 404, ""},
  });
}

// Every way a quiz reaches a learner, none carrying an answer or an explanation.
TEST_P(SeminaryCalls, LearnersNeverReceiveAnswersOrExplanations) {
  start();
  // This quiz is timed, so an attempt needs an opened window. mateo's read of the quiz further
  // down opens it, and the attempt has to come after that read.
  const std::string quiz_id = seeded_quiz();
  // Read as an author, which is the source of the texts to look for later. The learner's answers
  // are then searched for exactly these strings.
  const auto authored = data(as("lucia", "GET", "/quizzes/" + quiz_id));
  // Two lists, since they cannot be searched for in the same places. `secrets` may appear nowhere
  // a learner looks. `choices` are right options, which a learner's quiz has to contain among the
  // others, so they are looked for only in the result of the attempt. True or false answers are in
  // neither list: those words occur in any JSON answer.
  std::vector<std::string> secrets;
  std::vector<std::string> choices;
  for (const auto& question : authored.at("questions").as_array()) {
    ASSERT_TRUE(question.as_object().contains("answer"));
    ASSERT_TRUE(question.as_object().contains("explanation"));
    // A choice's answer is one of its options, which everyone sees; only the result could tell it.
    if (question.at("type") == "short_answer") secrets.push_back(text(question, "answer"));
    if (question.at("type") == "multiple_choice") choices.push_back(text(question, "answer"));
    if (question.at("explanation").is_string()) secrets.push_back(text(question, "explanation"));
  }
  // Guards against an empty search: with no texts collected, the loops at the end would pass
  // without checking anything.
  ASSERT_GE(secrets.size(), 4u);
  const auto learner_quiz = data(as("mateo", "GET", "/quizzes/" + quiz_id));
  const auto list = data(as("mateo", "GET", "/quizzes?lessonId=" + seeded_lesson("Evaluación del curso")));
  // The single quiz and the entry of the lesson's list are separate answers of the server, and
  // both carry the questions, so both are checked.
  std::vector<json::object> seen{learner_quiz.as_object(), list.at(0).as_object()};
  for (const auto& quiz : seen) {
    EXPECT_EQ(quiz.at("questions").as_array().size(), authored.at("questions").as_array().size());
    for (const auto& question : quiz.at("questions").as_array()) {
      EXPECT_FALSE(question.as_object().contains("answer")) << json::serialize(question);
      EXPECT_FALSE(question.as_object().contains("explanation")) << json::serialize(question);
    }
  }
  // A wrong answer to every question: the result says which are wrong and nothing more.
  json::array answers;
  for (const auto& question : learner_quiz.at("questions").as_array())
    answers.push_back(json::object{{"questionId", question.at("id")},
                                   {"answer", question.at("type") == "true_false" ? "false" : "no se"}});
  // The raw answer is kept because the search runs over the whole body, including any field this
  // test does not know about.
  const auto result = as("mateo", "POST", "/quizzes/" + quiz_id + "/attempts", json::object{{"answers", answers}});
  const auto scored = data(result, 201);
  for (const auto& answer : scored.at("answers").as_array()) {
    // The exact size makes an added field fail the test, so whoever extends the result has to
    // decide here whether learners may see it.
    EXPECT_EQ(answer.as_object().size(), 4u) << json::serialize(answer);  // questionId, answer, isCorrect, feedback
    EXPECT_TRUE(answer.at("feedback").is_string());
  }
  for (const auto& secret : secrets) EXPECT_EQ(result.body.find(secret), std::string::npos) << secret;
  for (const auto& choice : choices) EXPECT_EQ(result.body.find(choice), std::string::npos) << choice;
  for (const auto& body : {json::serialize(learner_quiz), json::serialize(list)})
    for (const auto& secret : secrets) EXPECT_EQ(body.find(secret), std::string::npos) << secret;
}

// Takes a generated draft through publishing, editing, answering and deletion. Unlike courses, a
// quiz update changes just the fields it is sent: the last update before the attempts sends only
// the time limit, and the title "Repaso" is still there in the results.
TEST_P(SeminaryCalls, EditingPublishingAndDeletingQuizzes) {
  start();
  const std::string grace = seeded_lesson("¿Qué es la gracia?");
  const auto quiz = generated_quiz(grace);
  const std::string quiz_id = text(quiz, "id");
  EXPECT_EQ(quiz.at("title"), "Quiz: ¿Qué es la gracia?");
  EXPECT_EQ(quiz.at("status"), "draft");
  EXPECT_EQ(quiz.at("passingScore"), 70);
  // Null stands for no time limit. A limit of 0 is refused further down, so there is a single way
  // to say it.
  EXPECT_TRUE(quiz.at("timeLimit").is_null());
  const auto& questions = quiz.at("questions").as_array();
  ASSERT_GE(questions.size(), 3u);
  ASSERT_LE(questions.size(), 10u);
  EXPECT_EQ(count("SELECT used FROM ai_usage WHERE organization_id = $1", {church_}), 1) << "a quiz counts as a use";

  // Learners see published quizzes only; authors every one, published first, then newest.
  const std::string lesson_quizzes = "/quizzes?lessonId=" + grace;
  EXPECT_TRUE(data(as("mateo", "GET", lesson_quizzes)).as_array().empty());
  EXPECT_EQ(as("mateo", "GET", "/quizzes/" + quiz_id).status, 404);
  // Created after quiz_id and left as a draft. With the older quiz published, the expected order
  // puts the older one first, which ordering by date alone would not give.
  const std::string newer = text(generated_quiz(grace), "id");
  data(as("lucia", "PATCH", "/quizzes/" + quiz_id, json::object{{"status", "published"}}));
  std::vector<std::string> ids;
  const auto entry_list = data(as("lucia", "GET", lesson_quizzes));
  for (const auto& entry : entry_list.as_array()) ids.push_back(text(entry, "id"));
  EXPECT_EQ(ids, (std::vector<std::string>{quiz_id, newer}));
  EXPECT_EQ(data(as("mateo", "GET", lesson_quizzes)).as_array().size(), 1u);

  const auto saved = data(as("lucia", "PATCH", "/quizzes/" + quiz_id,
                             json::object{{"title", "Repaso"},
                                          {"description", nullptr},
                                          {"status", "published"},
                                          {"passingScore", 80},
                                          {"timeLimit", 15}}));
  EXPECT_EQ(saved.at("title"), "Repaso");
  EXPECT_EQ(saved.at("passingScore"), 80);
  EXPECT_EQ(saved.at("timeLimit"), 15);

  // A quiz without questions cannot be published.
  const std::string lesson = grace;
  // Inserted directly because a quiz written through the call comes with its questions; this is a
  // draft with none, under an id the first refusal below can name.
  db().execute(
      "INSERT INTO quizzes (id, organization_id, lesson_id, title, status, passing_score, created_at, updated_at) "
      "VALUES ('vacio', $1, $2, 'Vacio', 'draft', 70, 1, 1)",
      {church_, lesson});
  const auto saving = [&](json::value body) {
    return [&, body] { return as("lucia", "PATCH", "/quizzes/" + quiz_id, body); };
  };
  // Refers into `quiz`, which stays as it was generated. Later saves change the stored question
  // but not this copy, so its id and type can still be used.
  const json::object& first = questions.at(0).as_object();
  const std::string choice = text(first, "id");
  // good_choice has options and an answer among them, which suits a multiple choice question; with
  // another type first, the refusals below would fail for a different reason.
  ASSERT_EQ(first.at("type"), "multiple_choice");
  const auto saving_question = [&](const std::string& id, json::value body) {
    return [&, id, body] { return as("lucia", "PATCH", "/quizzes/" + quiz_id + "/questions/" + id, body); };
  };
  // A valid body from which each question case changes one thing. After the refusals it is saved
  // unchanged and accepted, which shows that the altered field was the cause each time.
  const json::object good_choice{{"question", "¿Qué es la gracia?"},
                                 {"options", json::array{"Un favor inmerecido", "Un salario"}},
                                 {"answer", "Un favor inmerecido"},
                                 {"explanation", ""},
                                 {"points", 3}};
  // Takes the body by value and returns the changed copy, so good_choice keeps its valid state for
  // the next case.
  auto with = [](json::object body, std::string_view key, json::value value) {
    body[key] = std::move(value);
    return body;
  };
  // The limits are tried one step outside: 101 for a passing score from 0 to 100, 101 points, and
  // a single option. A passing score of null is refused although the time limit accepts null,
  // since a quiz has to have a passing score.
  expect_refused({
      {"publishing without questions",
       [&] {
         return as("lucia", "PATCH", "/quizzes/vacio", json::object{{"status", "published"}});
       },
       409, "No puedes publicar un cuestionario sin preguntas"},
      {"blank title", saving(json::object{{"title", " "}}), 400, "El titulo es requerido"},
      {"passing score 101", saving(json::object{{"passingScore", 101}}), 400,
       "El puntaje minimo para aprobar debe ser un numero entero entre 0 y 100"},
      {"passing score of a fraction", saving(json::object{{"passingScore", 70.5}}), 400, ""},
      {"passing score as text", saving(json::object{{"passingScore", "70"}}), 400, ""},
      {"passing score null", saving(json::object{{"passingScore", nullptr}}), 400, ""},
      {"unknown status", saving(json::object{{"status", "publicado"}}), 400, ""},
      {"time limit 0", saving(json::object{{"timeLimit", 0}}), 400, ""},
      {"unknown quiz",
       [&] {
         return as("lucia", "PATCH", "/quizzes/nada", json::object{{"title", "X"}});
       },
       404, "Cuestionario no encontrado"},
      {"answer not among the options", saving_question(choice, with(good_choice, "answer", "Un regalo")), 400,
       "La respuesta correcta debe ser una de las opciones"},
      {"one option", saving_question(choice, with(good_choice, "options", json::array{"Un favor inmerecido"})), 400,
       ""},
      {"options not a list", saving_question(choice, with(good_choice, "options", "a,b")), 400,
       "Las opciones deben ser una lista de textos"},
      {"no points",
       saving_question(choice,
                       [&] {
                         // Removing the field differs from giving it a wrong value: points have no
                         // default when a question is saved.
                         auto body = good_choice;
                         body.erase("points");
                         return body;
                       }()),
       400, "Los puntos son requeridos"},
      {"101 points", saving_question(choice, with(good_choice, "points", 101)), 400, ""},
      {"blank question", saving_question(choice, with(good_choice, "question", "  ")), 400,
       "El texto de la pregunta es requerido"},
      {"question of another quiz",
       [&] {
         // The question exists and lucia may edit it, but under its own quiz. The quiz in the
         // address has to match, as with lessons and their course.
         const auto other = data(as("lucia", "GET", "/quizzes/" + newer)).at("questions").at(0);
         return as("lucia", "PATCH", "/quizzes/" + quiz_id + "/questions/" + text(other, "id"), good_choice);
       },
       404, "Pregunta no encontrada"},
  });
  const auto question = data(as("lucia", "PATCH", "/quizzes/" + quiz_id + "/questions/" + choice, good_choice));
  EXPECT_TRUE(question.at("explanation").is_null()) << "an emptied explanation is none";
  EXPECT_EQ(question.at("points"), 3);
  for (const auto& entry : questions)
    if (entry.at("type") == "true_false") {
      EXPECT_EQ(as("lucia", "PATCH", "/quizzes/" + quiz_id + "/questions/" + text(entry, "id"),
                   json::object{{"question", "¿Cierto?"}, {"answer", "si"}, {"points", 1}})
                    .error(),
                "La respuesta de verdadero/falso debe ser \"true\" o \"false\"");
    }

  // Results of every attempt; deleting takes questions and attempts along.
  data(as("lucia", "PATCH", "/quizzes/" + quiz_id, json::object{{"timeLimit", nullptr}}));
  // Sent without opening the quiz first, which works because the update above removed the time
  // limit. The one answer is right and earns the 3 points saved for that question; elena then
  // hands in an empty list, which is accepted and scores 0.
  data(as("mateo", "POST", "/quizzes/" + quiz_id + "/attempts",
          json::object{
              {"answers", json::array{json::object{{"questionId", choice}, {"answer", "Un favor inmerecido"}}}}}),
       201);
  data(as("elena", "POST", "/quizzes/" + quiz_id + "/attempts", json::object{{"answers", json::array{}}}), 201);
  const auto results = data(as("lucia", "GET", "/quizzes/" + quiz_id + "/results"));
  EXPECT_EQ(results.at("quiz").at("title"), "Repaso");
  EXPECT_EQ(results.at("stats").at("totalAttempts"), 2);
  // The passing score was raised to 80 earlier. Three points out of the whole quiz stay below it,
  // and an empty attempt does too, so neither counts as passed.
  EXPECT_EQ(results.at("stats").at("passedCount"), 0);
  const auto& attempts = results.at("attempts").as_array();
  ASSERT_EQ(attempts.size(), 2u);
  EXPECT_EQ(attempts[0].at("user").at("firstName"), "Elena") << "newest first";
  EXPECT_EQ(attempts[0].at("percentage"), 0);
  EXPECT_EQ(attempts[1].at("totalScore"), 3);
  const double average = results.at("stats").at("averageScore").to_number<double>();
  // elena's 0 makes the average half of mateo's percentage: 27 would give 13.5. The tolerance of
  // 0.051 admits an average rounded to one decimal.
  EXPECT_NEAR(average, (attempts[1].at("percentage").to_number<double>()) / 2, 0.051);

  EXPECT_EQ(as("carlos", "DELETE", "/quizzes/" + quiz_id).status, 204);
  EXPECT_EQ(as("lucia", "GET", "/quizzes/" + quiz_id).status, 404);
  EXPECT_EQ(count("SELECT COUNT(*) FROM quiz_questions WHERE quiz_id = $1", {quiz_id}), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM quiz_attempts WHERE quiz_id = $1", {quiz_id}), 0);
}

// Reduces a generated quiz to three questions with known answers and points, so that totals and
// percentages can be written down exactly, and then submits full, empty and partial answers.
TEST_P(SeminaryCalls, AttemptsAreScoredHere) {
  start();
  // A quiz of known questions: 2 + 1 + 3 points.
  const auto quiz = generated_quiz(seeded_lesson("La fe que salva"));
  const std::string quiz_id = text(quiz, "id");
  std::map<std::string, std::string> ids;  // by type
  // Keeps the first question of each type and skips further ones. The questions not kept are
  // deleted below, which leaves a maximum of 2 + 1 + 3 = 6 points.
  for (const auto& question : quiz.at("questions").as_array())
    if (!ids.contains(text(question, "type"))) ids[text(question, "type")] = text(question, "id");
  ASSERT_EQ(ids.size(), 3u);
  // The type is not part of the body, so a save can change a question's text and answer while it
  // stays the same type. That is why the questions are picked by type first.
  const auto save = [&](const std::string& type, json::object body) {
    data(as("lucia", "PATCH", "/quizzes/" + quiz_id + "/questions/" + ids[type], body));
  };
  save("multiple_choice", {{"question", "¿Quién creyó a Dios?"},
                           {"options", json::array{"Abraham", "Faraón"}},
                           {"answer", "Abraham"},
                           {"points", 2}});
  save("true_false", {{"question", "La fe viene por el oír."}, {"answer", "true"}, {"points", 1}});
  save("short_answer", {{"question", "Libro de Hebreos 11:1"}, {"answer", "Hebreos"}, {"points", 3}});
  // Only these three questions.
  for (const auto& question : quiz.at("questions").as_array())
    if (text(question, "id") != ids[text(question, "type")])
      db().execute("DELETE FROM quiz_questions WHERE id = $1", {text(question, "id")});
  // 50 is chosen so that the "half" case lands exactly on the threshold.
  data(as("lucia", "PATCH", "/quizzes/" + quiz_id, json::object{{"status", "published"}, {"passingScore", 50}}));

  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> answers;  // type, answer
    std::int64_t total;
    std::int64_t percentage;
    bool passed;
  };
  // Short answers are compared without regard to case, accents or surrounding spaces, so "
  // HEBREOS " and "hebréos" both earn 3. A choice has to match its option exactly: "abraham" earns
  // nothing, leaving 1 of 6 points, 16.67 percent, which is cut to 16 and not rounded to 17. 3 of
  // 6 is 50, and reaching the passing score is enough to pass.
  const Case cases[] = {
      {"all right",
       {{"short_answer", "  HEBREOS "}, {"multiple_choice", "Abraham"}, {"true_false", "true"}},
       6,
       100,
       true},
      {"none", {}, 0, 0, false},
      {"half", {{"short_answer", "hebréos"}}, 3, 50, true},
      {"choice in another case", {{"multiple_choice", "abraham"}, {"true_false", "true"}}, 1, 16, false},
  };
  for (const auto& c : cases) {
    json::array answers;
    for (const auto& [type, answer] : c.answers)
      answers.push_back(json::object{{"questionId", ids[type]}, {"answer", answer}});
    const auto result =
        data(as("mateo", "POST", "/quizzes/" + quiz_id + "/attempts", json::object{{"answers", answers}}), 201);
    // The maximum covers all questions of the quiz, answered or not, so leaving some out lowers
    // the percentage.
    EXPECT_EQ(result.at("maxScore"), 6) << c.name;
    EXPECT_EQ(result.at("totalScore"), c.total) << c.name;
    EXPECT_EQ(result.at("percentage"), c.percentage) << c.name;
    EXPECT_EQ(result.at("passed"), c.passed) << c.name;
    // Unanswered questions are not listed in the result. The entries come back in the order sent
    // and with the original spelling, even where the comparison ignored spaces or accents.
    ASSERT_EQ(result.at("answers").as_array().size(), c.answers.size()) << c.name;
    for (std::size_t i = 0; i < c.answers.size(); ++i)
      EXPECT_EQ(text(result.at("answers").at(i), "answer"), c.answers[i].second) << c.name << ": kept as sent";
  }
  const auto attempt = [&](json::value body) {
    return [&, body] { return as("mateo", "POST", "/quizzes/" + quiz_id + "/attempts", body); };
  };
  const auto one = [](const std::string& id, json::value answer) -> json::value {
    return json::object{{"questionId", id}, {"answer", std::move(answer)}};
  };
  // A refused submission records no attempt, which the snapshot of quiz_attempts confirms. Leaving
  // out "answers" is an error, whereas an empty list is a valid submission with 0 points, as the
  // "none" case shows.
  expect_refused({
      {"a question of no quiz", attempt(json::object{{"answers", json::array{one("nada", "x")}}}), 400,
       "Una respuesta nombra una pregunta que no es de este cuestionario"},
      {"a question twice",
       attempt(json::object{{"answers", json::array{one(ids["true_false"], "true"), one(ids["true_false"], "false")}}}),
       400, "Cada pregunta se responde una sola vez"},
      {"no list", attempt(json::object{{"answers", "todas"}}), 400,
       "Las respuestas deben ser una lista de {questionId, answer}"},
      {"no answers at all", attempt(json::object{}), 400, ""},
      {"an answer not text", attempt(json::object{{"answers", json::array{one(ids["true_false"], json::value(true))}}}),
       400, ""},
      {"a huge answer",
       attempt(json::object{{"answers", json::array{one(ids["short_answer"], json::value(std::string(2001, 'a')))}}}),
       400, "Una respuesta no puede superar 2000 caracteres"},
  });
}

// The seeded quiz gives 10 minutes; a submission may come 30 seconds after them.
TEST_P(SeminaryCalls, TimedQuizzesTakeAnswersWithinTheirWindow) {
  start();
  const std::string quiz_id = seeded_quiz();
  const std::string submit = "/quizzes/" + quiz_id + "/attempts";
  const json::object empty{{"answers", json::array{}}};
  // Reading the quiz as mateo is what opens his window; there is no separate call to begin. The
  // answer itself is not used, but data() checks that the read succeeded.
  const auto read = [&] { data(as("mateo", "GET", "/quizzes/" + quiz_id)); };
  // Moves the start into the past instead of waiting ten minutes. started_at is in milliseconds,
  // hence the factor of 1000. It changes the windows of this quiz only.
  const auto age_window = [&](std::int64_t seconds) {
    db().execute("UPDATE quiz_windows SET started_at = started_at - $1 WHERE quiz_id = $2", {seconds * 1000, quiz_id});
  };
  const auto attempts = [&] { return count("SELECT COUNT(*) FROM quiz_attempts WHERE quiz_id = $1", {quiz_id}); };

  read();
  EXPECT_EQ(as("mateo", "POST", submit, empty).status, 201) << "in time";
  // A window serves for one submission. The second is refused although the time is far from over,
  // until the quiz is read again.
  EXPECT_EQ(as("mateo", "POST", submit, empty).error(),
            "Este intento ya fue enviado; abre el cuestionario de nuevo para intentarlo otra vez");

  read();
  // 620 seconds, 10 short of the limit of 630 that time and grace make together. The time the test
  // itself takes is added on top, and those 10 seconds leave room for it.
  age_window(10 * 60 + 20);
  EXPECT_EQ(as("mateo", "POST", submit, empty).status, 201) << "within the grace";

  read();
  // 631 seconds, one past the limit. Any delay of the test only moves it further past, so this
  // case cannot come out in time by accident.
  age_window(10 * 60 + 31);
  // Counted here because this refusal does change the data: the late submission is stored as an
  // attempt with status expired and 0 points. That is why it is checked by hand and not with
  // expect_refused().
  const auto before = attempts();
  const auto late = as("mateo", "POST", submit, empty);
  EXPECT_EQ(late.status, 409);
  EXPECT_EQ(late.error(), "El tiempo para responder este cuestionario termino");
  EXPECT_EQ(attempts(), before + 1) << "recorded as expired";
  const auto newest = data(as("lucia", "GET", "/quizzes/" + quiz_id + "/results")).at("attempts").at(0);
  EXPECT_EQ(newest.at("status"), "expired");
  EXPECT_EQ(newest.at("totalScore"), 0);
  EXPECT_EQ(newest.at("passed"), false);

  // Opening the quiz again starts a new attempt with the whole time.
  read();
  // 660 seconds would be too late, so the accepted submission below proves that the read in
  // between restarted the window and did not keep the old start.
  age_window(11 * 60);
  read();
  EXPECT_EQ(as("mateo", "POST", submit, empty).status, 201) << "after reloading";

  // Two submissions of one window at once: one attempt.
  read();
  const auto counted = attempts();
  // One slot per thread, so the two write to different elements and need no lock. The array is
  // read only after both threads have been joined.
  std::array<int, 2> statuses{};
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < statuses.size(); ++i)
    threads.emplace_back([&, i] { statuses[i] = as("mateo", "POST", submit, empty).status; });
  for (auto& thread : threads) thread.join();
  // Either thread may win, so the pair is sorted before being compared with 201 and 409. The count
  // of attempts shows that the loser stored nothing.
  std::ranges::sort(statuses);
  EXPECT_EQ(statuses, (std::array<int, 2>{201, 409}));
  EXPECT_EQ(attempts(), counted + 1);

  // A quiz deleted while it is being answered.
  read();
  ASSERT_EQ(as("ana", "DELETE", "/quizzes/" + quiz_id).status, 204);
  // The missing quiz is what gets reported, not a window that has ended or been used.
  EXPECT_EQ(as("mateo", "POST", submit, empty).error(), "Cuestionario no encontrado");
}

TEST_P(SeminaryCalls, ConversationsBelongToTheirUser) {
  start();
  const std::string conversation = new_conversation("mateo");
  const auto created = data(as("mateo", "GET", "/ai/conversations/" + conversation));
  EXPECT_EQ(created.at("title"), "Nueva conversacion");
  EXPECT_TRUE(created.at("messages").as_array().empty());
  // The question is sent with spaces around it and stored without them; the title below is taken
  // from the trimmed text.
  const auto sent = data(ask("mateo", conversation, "  ¿Qué es la gracia?  "), 201);
  const auto& messages = sent.at("conversation").at("messages").as_array();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].at("role"), "user");
  EXPECT_EQ(messages[0].at("content"), "¿Qué es la gracia?");
  // The answer is returned twice, on its own and as the last message of the conversation, and both
  // have to be the same record.
  EXPECT_EQ(messages[1], sent.at("assistantMessage"));
  EXPECT_EQ(sent.at("conversation").at("title"), "¿Qué es la gracia?") << "from the first question";
  data(ask("mateo", conversation, "¿Y la fe?"), 201);
  EXPECT_EQ(data(as("mateo", "GET", "/ai/conversations/" + conversation)).at("title"), "¿Qué es la gracia?");

  // A conversation elena owns, for the refusals of bad questions. With mateo's they would be
  // answered 404 because of the owner, and the check of the message would not be reached.
  const std::string own = new_conversation("elena");
  // ana is an admin of the organization and is refused like elena: conversations are private to
  // their user, and no role opens them. The lists are checked too, not just the direct read.
  for (const char* other : {"elena", "ana"}) {
    EXPECT_EQ(as(other, "GET", "/ai/conversations/" + conversation).error(), "Conversacion no encontrada") << other;
    const auto listed_list = data(as(other, "GET", "/ai/conversations"));
    for (const auto& listed : listed_list.as_array()) EXPECT_NE(text(listed, "id"), conversation) << other;
  }
  const std::string draft =
      text(data(as("lucia", "POST", "/courses", json::object{{"title", "Borrador"}, {"slug", "borrador"}}), 201), "id");
  const auto module = text(
      data(as("lucia", "POST", "/courses/" + draft + "/modules", json::object{{"title", "M"}, {"sortOrder", 0}}), 201),
      "id");
  const auto hidden = text(data(as("lucia", "POST", "/courses/" + draft + "/modules/" + module + "/lessons",
                                   json::object{{"title", "Oculta"}, {"type", "text"}}),
                                201),
                           "id");
  // A lesson can be attached only if the asker may see it. One in another organization and one in
  // a draft course get the same answer as a lesson that does not exist.
  expect_refused({
      {"another's conversation, read", [&] { return as("elena", "GET", "/ai/conversations/" + conversation); }, 404,
       "Conversacion no encontrada"},
      {"another's conversation, asked", [&] { return ask("elena", conversation, "Hola"); }, 404,
       "Conversacion no encontrada"},
      {"another's conversation, deleted", [&] { return as("ana", "DELETE", "/ai/conversations/" + conversation); }, 404,
       "Conversacion no encontrada"},
      {"another organization's lesson",
       [&] {
         return as("mateo", "POST", "/ai/conversations",
                   json::object{{"lessonId", seeded_lesson("La oración", seminary_)}});
       },
       404, "Leccion no encontrada"},
      {"a lesson of a draft",
       [&] {
         return as("mateo", "POST", "/ai/conversations", json::object{{"lessonId", hidden}});
       },
       404, "Leccion no encontrada"},
      {"blank question", [&] { return ask("elena", own, " \n "); }, 400, "El mensaje es requerido"},
      {"question past 4000", [&] { return ask("elena", own, std::string(4001, 'a')); }, 400,
       "El mensaje no puede superar 4000 caracteres"},
      {"no question", [&] { return as("elena", "POST", "/ai/conversations/" + own + "/messages", json::object{}); },
       400, "El mensaje es requerido"},
  });
  // The same lesson that was refused to mateo: lucia can see drafts, so the refusal depended on
  // the asker and not on the lesson.
  const auto with_lesson = data(as("lucia", "POST", "/ai/conversations", json::object{{"lessonId", hidden}}), 201);
  EXPECT_EQ(text(with_lesson, "lessonId"), hidden) << "its authors may";

  EXPECT_EQ(as("mateo", "DELETE", "/ai/conversations/" + conversation).status, 204);
  EXPECT_EQ(as("mateo", "GET", "/ai/conversations/" + conversation).status, 404);
  // Deleting a conversation takes its messages along, so none stay behind without a conversation
  // to reach them through.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_messages WHERE conversation_id = $1", {conversation}), 0);
}

// Sends eight questions at once against a limit of three. If the count were checked and raised in
// separate steps, several questions could pass on the same reading and more than three would be
// answered.
TEST_P(SeminaryCalls, TheMonthlyQuotaHoldsUnderParallelQuestions) {
  start({{"ORVANTA_AI_MONTHLY_LIMIT", "3"}});
  EXPECT_EQ(data(as("mateo", "GET", "/ai/usage")), (json::object{{"used", 0}, {"limit", 3}, {"remaining", 3}}));
  std::vector<std::string> conversations;
  // Created one after another before the threads start. Starting a conversation does not count as
  // a use, and having one per thread leaves the quota as the thing they compete for.
  for (int i = 0; i < 8; ++i) conversations.push_back(new_conversation("mateo"));
  // Given its full size in advance, so each thread assigns to its own element and the vector never
  // reallocates while they run.
  std::vector<HttpResult> answers(conversations.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < conversations.size(); ++i)
    threads.emplace_back([&, i] { answers[i] = ask("mateo", conversations[i], "¿Qué es la oración?"); });
  for (auto& thread : threads) thread.join();
  int answered = 0;
  for (const auto& answer : answers) {
    if (answer.status == 201) {
      ++answered;
    } else {
      EXPECT_EQ(answer.status, 429) << answer.body;
      EXPECT_EQ(answer.error(), "La organizacion alcanzo su limite mensual de consultas IA");
    }
  }
  EXPECT_EQ(answered, 3);
  // Three answered questions store a question and an answer each, 6 messages. The five refused
  // ones leave not even their question.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_messages"), 6) << "only answered questions are stored";
  // Asked as elena although mateo used it all: the quota belongs to the organization and is shared
  // by its members.
  EXPECT_EQ(data(as("elena", "GET", "/ai/usage")), (json::object{{"used", 3}, {"limit", 3}, {"remaining", 0}}));
  const auto quizzes = count("SELECT COUNT(*) FROM quizzes");
  // Writing a quiz draws on the same quota as the questions. The count before and after shows that
  // no quiz is stored when it is used up.
  EXPECT_EQ(as("lucia", "POST", "/quizzes/generate", json::object{{"lessonId", seeded_lesson("La oración")}}).status,
            429);
  EXPECT_EQ(count("SELECT COUNT(*) FROM quizzes"), quizzes);
  // Another organization counts its own.
  EXPECT_EQ(data(as("ana", "GET", "/ai/usage", std::nullopt, seminary_)).at("used"), 0);
}

// The Reina-Valera 1909 imported from the machine's SWORD module before the server starts.
void import_spanish_bible(db::Database& db) { scripture::import_version(db, "/usr/share/sword", "rv1909"); }

// No service address is configured, so the server answers from the lessons and the imported Bible
// by itself. The questions go from a lesson, to a named verse, to something neither contains, and
// then to what the search may show to whom.
TEST_P(SeminaryCalls, OfflineAnswersQuoteLessonsAndVersesOrSayTheyFoundNothing) {
  // The import is handed to start() as `prepare`, because the verses have to be in the database
  // when the questions arrive.
  start({}, import_spanish_bible);
  const std::string conversation = new_conversation("mateo");
  const auto grace = answer_to("mateo", conversation, "¿Qué es la gracia según la lección?");
  EXPECT_NE(grace.find("En la lección **¿Qué es la gracia?** (Fundamentos de la fe)"), std::string::npos) << grace;
  EXPECT_NE(grace.find("favor inmerecido"), std::string::npos) << grace;
  EXPECT_NE(grace.find("\nFuentes:\n- Lección «¿Qué es la gracia?» (Fundamentos de la fe)"), std::string::npos)
      << grace;
  EXPECT_NE(grace.find(" (RV1909)\n"), std::string::npos) << "a related verse with its version: " << grace;

  // A question that names a verse gets that verse quoted with its version. ends_with also shows
  // that it is the only source listed, with no lesson after it.
  const auto named = answer_to("mateo", conversation, "¿Qué dice Juan 3:16?");
  EXPECT_NE(named.find("**Juan 3:16 (RV1909)**\n«Porque de tal manera amó Dios al mundo"), std::string::npos) << named;
  EXPECT_TRUE(named.ends_with("Fuentes:\n- Juan 3:16 (RV1909)")) << named;

  // With nothing relevant the answer says so and has no list of sources, so a source is never
  // given for an answer that found none.
  const auto nothing = answer_to("mateo", conversation, "¿Quién ganó el mundial de fútbol de 1986?");
  EXPECT_TRUE(nothing.starts_with("No encontré información sobre tu pregunta")) << nothing;
  EXPECT_EQ(nothing.find("Fuentes:"), std::string::npos) << nothing;

  // The conversation's lesson comes first.
  const std::string about_faith = new_conversation("mateo", seeded_lesson("La fe que salva"));
  // The question could match several lessons. Comparing the position of the first lesson quoted
  // with that of "La fe que salva" proves that this lesson is the first one, wherever it stands in
  // the text; the check before it rules out that both searches simply found nothing.
  const auto first = answer_to("mateo", about_faith, "¿Qué hace Dios?");
  EXPECT_NE(first.find("En la lección **"), std::string::npos) << first;
  EXPECT_EQ(first.find("En la lección **"), first.find("En la lección **La fe que salva**")) << first;

  // The lesson search follows every lesson save, and only finds what the asker may see.
  const std::string course = seeded_course();
  // The new content brings in a word, "peregrino", that the question then asks for, so finding the
  // lesson shows the search uses the text just saved.
  const auto lesson = seeded_lesson("La oración");
  data(as("lucia", "PATCH", "/courses/" + course + "/lessons/" + lesson,
          json::object{{"title", "La oración"},
                       {"type", "text"},
                       {"sortOrder", 0},
                       {"content", "Orar es hablar con Dios. El peregrino ora al amanecer junto al olivo."}}));
  EXPECT_NE(answer_to("mateo", conversation, "¿Qué hace el peregrino?").find("**La oración**"), std::string::npos);
  const std::string draft =
      text(data(as("lucia", "POST", "/courses", json::object{{"title", "Borrador"}, {"slug", "borrador"}}), 201), "id");
  const auto module = text(
      data(as("lucia", "POST", "/courses/" + draft + "/modules", json::object{{"title", "M"}, {"sortOrder", 0}}), 201),
      "id");
  data(as("lucia", "POST", "/courses/" + draft + "/modules/" + module + "/lessons",
          json::object{{"title", "Piedras"}, {"type", "text"}, {"content", "La esmeralda adorna el pectoral."}}),
       201);
  // mateo cannot see the draft, so its lesson must not be quoted to him. lucia asks the same and
  // gets it, which shows that the lesson was indexed and held back only from him. She needs a
  // conversation of her own, since mateo's is closed to her.
  EXPECT_EQ(answer_to("mateo", conversation, "¿Qué adorna la esmeralda?").find("**Piedras**"), std::string::npos);
  EXPECT_NE(answer_to("lucia", new_conversation("lucia"), "¿Qué adorna la esmeralda?").find("**Piedras**"),
            std::string::npos);
}

// A chat completion answering with this text.
std::string completion(const std::string& content) {
  // The shape of the OpenAI chat completions API, reduced to what these replies need: the text is
  // found at choices[0].message.content.
  return json::serialize(json::object{
      {"id", "chatcmpl-1"},
      {"choices", json::array{json::object{{"index", 0},
                                           {"message", json::object{{"role", "assistant"}, {"content", content}}}}}}});
}

TEST_P(SeminaryCalls, TheOpenAiCompatibleServiceAnswersWhenConfigured) {
  // Built before start(), because its address goes into the server's environment.
  testing::FakeApi service;
  const std::string key = "sk-prueba-clave-secreta-123";
  // The timeout is short on purpose: the slow reply below takes 2500 ms, so the server gives up
  // long before it arrives, and the test does not have to wait for a longer default.
  start({{"ORVANTA_AI_BASE_URL", service.url() + "/v1"},
         {"ORVANTA_AI_API_KEY", key},
         {"ORVANTA_AI_MODEL", "modelo-prueba"},
         {"ORVANTA_AI_TIMEOUT_MS", "1000"}});
  const std::string conversation = new_conversation("mateo");
  // Set before the question is asked, since the server calls the service while answering. The
  // reply's text reaches the user unchanged, with its list of sources.
  service.answer(200, completion("La gracia es un regalo.\n\nFuentes:\n- Lección «¿Qué es la gracia?»"));
  EXPECT_EQ(answer_to("mateo", conversation, "¿Qué es la gracia?"),
            "La gracia es un regalo.\n\nFuentes:\n- Lección «¿Qué es la gracia?»");
  auto sent = service.received();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method_string(), "POST");
  EXPECT_EQ(sent[0].target(), "/v1/chat/completions");
  EXPECT_EQ(sent[0][boost::beast::http::field::authorization], "Bearer " + key);
  auto body = json::parse(sent[0].body());
  EXPECT_EQ(body.at("model"), "modelo-prueba");
  const auto& messages = body.at("messages").as_array();
  // A first question sends two messages: the instructions together with the lesson passages found
  // for it, and the question itself.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].at("role"), "system");
  const std::string system = text(messages[0], "content");
  EXPECT_NE(system.find("Responde siempre en español"), std::string::npos) << system;
  EXPECT_NE(system.find("Lección «¿Qué es la gracia?» (Fundamentos de la fe): "), std::string::npos) << system;
  EXPECT_EQ(messages[1], (json::object{{"role", "user"}, {"content", "¿Qué es la gracia?"}}));

  // The conversation goes along with the next question.
  service.answer(200, completion("Por la fe."));
  EXPECT_EQ(answer_to("mateo", conversation, "¿Y cómo se recibe?"), "Por la fe.");
  sent = service.received();
  body = json::parse(sent.back().body());
  // The instructions, the first question, its answer and the new question make four. Position 2 is
  // the earlier answer, sent back complete with its sources.
  ASSERT_EQ(body.at("messages").as_array().size(), 4u);
  EXPECT_EQ(body.at("messages").at(2).at("content"),
            "La gracia es un regalo.\n\nFuentes:\n- Lección «¿Qué es la gracia?»");

  // Quizzes come back as JSON, checked question by question.
  const std::string lesson = seeded_lesson("La fe que salva");
  // Three valid questions, one of each type. Points are given for the first only, so a question
  // without them is accepted when it comes from the service, unlike in a save by an author.
  service.answer(
      200,
      completion(json::serialize(json::object{
          {"questions",
           json::array{json::object{{"type", "multiple_choice"},
                                    {"question", "¿Quién creyó?"},
                                    {"options", json::array{"Abraham", "Lot"}},
                                    {"answer", "Abraham"},
                                    {"points", 2}},
                       json::object{{"type", "true_false"}, {"question", "¿Fe viva?"}, {"answer", "true"}},
                       json::object{{"type", "short_answer"}, {"question", "¿Carta?"}, {"answer", "Santiago"}}}}})));
  const auto quiz = generated_quiz(lesson);
  ASSERT_EQ(quiz.at("questions").as_array().size(), 3u);
  EXPECT_EQ(quiz.at("questions").at(0).at("answer"), "Abraham");
  // The last request received is the one for the quiz. It asks for a JSON object as reply format,
  // and its user message contains text from the lesson, so the questions are written from that
  // content.
  const auto quiz_request = json::parse(service.received().back().body());
  EXPECT_EQ(quiz_request.at("response_format"), (json::object{{"type", "json_object"}}));
  EXPECT_NE(text(quiz_request.at("messages").at(1), "content").find("Abraham es el gran ejemplo de fe"),
            std::string::npos);

  // Every failure of the service: 502, nothing stored, nothing counted.
  const std::string failed = "El asistente de IA no esta disponible en este momento, intentalo de nuevo mas tarde";
  // Returns a function that sets the reply and then asks, so each case has its own reply in place
  // when it runs. Setting them while the list is built would leave only the last one for all.
  const auto fail_with = [&](int status, std::string answer, std::chrono::milliseconds delay) {
    return [&, status, answer, delay] {
      service.answer(status, answer, delay);
      return ask("mateo", conversation, "¿Otra pregunta?");
    };
  };
  // Whatever goes wrong, the user sees the same sentence. The first case puts the key into the
  // service's own error message, so comparing the whole sentence also proves that this message is
  // not passed on. The snapshots cover ai_messages and ai_usage: the question is not stored and
  // the use is not counted.
  expect_refused({
      {"an error status", fail_with(500, R"({"error":{"message":"clave sk-prueba-clave-secreta-123 invalida"}})", {}),
       502, failed},
      {"an answer that is no completion", fail_with(200, "<html>no</html>", {}), 502, failed},
      {"an empty completion", fail_with(200, completion("  "), {}), 502, failed},
      {"too slow", fail_with(200, completion("tarde"), std::chrono::milliseconds(2500)), 502, failed},
      {"a quiz that is no JSON",
       [&] {
         service.answer(200, completion("Aquí tienes el cuestionario: 1) ..."));
         return as("lucia", "POST", "/quizzes/generate", json::object{{"lessonId", lesson}});
       },
       502, failed},
      {"a quiz of too few good questions",
       [&] {
         // One question, and its answer is neither "true" nor "false", so no valid question is
         // left. The reply is proper JSON and still fails.
         service.answer(200, completion(R"({"questions":[{"type":"true_false","question":"?","answer":"si"}]})"));
         return as("lucia", "POST", "/quizzes/generate", json::object{{"lessonId", lesson}});
       },
       502, failed},
  });
  // Two answered questions and one written quiz make 3. The six failures between them added
  // nothing.
  EXPECT_EQ(data(as("mateo", "GET", "/ai/usage")).at("used"), 3);
  // The server gave up on the slow reply after about 1000 of its 2500 ms, which leaves at most
  // 1500; waiting 1600 lets it finish before the log is read.
  std::this_thread::sleep_for(std::chrono::milliseconds(1600));  // the slow answer ends
  EXPECT_EQ(demo().server->output().find(key), std::string::npos) << "the key never reaches the log";
}

// Enrolling and leaving announce the change to the modules that follow it, in the transaction of
// the change.
TEST(SeminaryEvents, EnrollingAndLeavingAnnounceTheChange) {
  // Both variables are declared before the server, so they are destroyed after it. The subscriber
  // below holds references to them and may run for as long as the server does.
  std::vector<seminary::CourseEnrolment> announced;
  bool refuse = false;
  // Runs inside the test process, which is what allows the test to subscribe to the events of the
  // server's modules; the other tests reach their server over sockets.
  testing::InProcessApp server([&](app::Services& services) {
    services.events.subscribe<seminary::CourseEnrolment>([&](db::Session&, const seminary::CourseEnrolment& event) {
      // Thrown before the event is noted, so a failing follower leaves `announced` untouched.
      if (refuse) throw std::runtime_error("a follower failed");
      announced.push_back(event);
    });
  });
  // All features are switched on, since the course calls are refused in an organization without
  // the seminary.
  const auto church = organizations::ensure_organization(
      server.db(), {"Iglesia", "iglesia", {}, organizations::FeatureSet::all_on()}, system_now_ms());
  const auto author = server.token_of("autora", church, organizations::Role::contributor);
  const auto learner = server.token_of("alumno", church, organizations::Role::viewer);
  const std::string courses = "/api/organizations/" + church + "/courses";
  const auto created = server.call("POST", courses, author, R"({"title":"Curso","slug":"curso","status":"published"})");
  ASSERT_EQ(created.status, 201) << created.body;
  const std::string course = text(json::parse(created.body).at("data"), "id");
  // The event carries the user's id, while the test knows the account by name, so the id is read
  // from the database by its address.
  const auto learner_id = server.db().execute("SELECT id FROM users WHERE email = 'alumno@example.com'").one().text(0);

  EXPECT_EQ(server.call("POST", courses + "/" + course + "/enroll", learner).status, 201);
  EXPECT_EQ(server.call("POST", courses + "/" + course + "/enroll", learner).status, 200);
  // Fatal because announced[0] is read next. Two enrolments and one event: the second call
  // answered 200 and changed nothing, so there was nothing to announce. The two calls to leave
  // below likewise add a single event.
  ASSERT_EQ(announced.size(), 1u) << "enrolling again announces nothing";
  EXPECT_EQ(announced[0].organization_id, church);
  EXPECT_EQ(announced[0].course_id, course);
  EXPECT_EQ(announced[0].user_id, learner_id);
  EXPECT_TRUE(announced[0].enrolled);
  EXPECT_EQ(server.call("DELETE", courses + "/" + course + "/enrollment", learner).status, 204);
  EXPECT_EQ(server.call("DELETE", courses + "/" + course + "/enrollment", learner).status, 204);
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_FALSE(announced[1].enrolled);

  // A follower that fails fails the enrolment: the two stay in step.
  refuse = true;
  // The learner has left before, so there is no enrolment at this point. The follower's exception
  // becomes a 500, and the read that follows still finds none: the enrolment was rolled back
  // together with the event.
  EXPECT_EQ(server.call("POST", courses + "/" + course + "/enroll", learner).status, 500);
  EXPECT_EQ(server.call("GET", courses + "/" + course + "/enrollment", learner).body, R"({"data":null})");
}

// Runs the TEST_P tests once for each backend that all_backends() yields, with BackendName forming
// the suffix of the test name. SeminaryEvents is a plain TEST and runs once.
INSTANTIATE_TEST_SUITE_P(Backends, SeminaryCalls, testing::all_backends(), testing::BackendName());

}  // namespace
}  // namespace orvanta
