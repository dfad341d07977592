/*
 * Turns the seeded demo data into ids and conversations a test can use, working through the HTTP
 * API. Lookups read as one user: the course list gives the course id, the course detail gives its
 * lessons, and a lesson id leads to the quiz, so each helper builds on the one before. Helpers
 * that create something pass 201 when they unwrap the answer. The snapshot reads the tables with
 * SQL instead.
 */
#include "seminary_fixture.hpp"

#include <stdexcept>

namespace orvanta::testing {

namespace json = boost::json;

std::string SeminaryFixture::seeded_course(const std::string& organization) {
  // The slug identifies the course, so its title can change freely. A missing course throws here
  // rather than letting an empty id slip into later addresses.
  const auto course_list = data(as("ana", "GET", "/courses", std::nullopt, organization));
  for (const auto& course : course_list.as_array())
    if (course.at("slug") == "fundamentos-de-la-fe") return text(course, "id");
  throw std::runtime_error("the demo course is missing");
}

std::string SeminaryFixture::seeded_lesson(const std::string& title, const std::string& organization) {
  const auto course = data(as("ana", "GET", "/courses/" + seeded_course(organization), std::nullopt, organization));
  // Modules and lessons are searched in the order the API gives them, and the first exact title
  // wins.
  for (const auto& module : course.at("modules").as_array())
    for (const auto& lesson : module.at("lessons").as_array())
      if (text(lesson, "title") == title) return text(lesson, "id");
  throw std::runtime_error("no demo lesson " + title);
}

std::string SeminaryFixture::seeded_quiz() {
  const auto list = data(as("ana", "GET", "/quizzes?lessonId=" + seeded_lesson("Evaluación del curso")));
  // Takes the first quiz listed for that lesson; an empty list makes at(0) throw.
  return text(list.at(0), "id");
}

json::value SeminaryFixture::generated_quiz(const std::string& lesson_id) {
  return data(as("lucia", "POST", "/quizzes/generate", json::object{{"lessonId", lesson_id}}), 201);
}

std::string SeminaryFixture::new_conversation(const std::string& who, const std::optional<std::string>& lesson) {
  json::object body;
  // Without a lesson the key is left out altogether, so the body is an empty object and not a null
  // lessonId.
  if (lesson) body["lessonId"] = *lesson;
  return text(data(as(who, "POST", "/ai/conversations", body), 201), "id");
}

HttpResult SeminaryFixture::ask(const std::string& who, const std::string& conversation, const std::string& question) {
  // The whole result is returned unchecked, so a test can also examine a refused question.
  return as(who, "POST", "/ai/conversations/" + conversation + "/messages", json::object{{"message", question}});
}

std::string SeminaryFixture::answer_to(const std::string& who, const std::string& conversation,
                                       const std::string& question) {
  const auto sent = data(ask(who, conversation, question), 201);
  // A null data value becomes an empty answer instead of an exception from at().
  return sent.is_null() ? "" : text(sent.at("assistantMessage"), "content");
}

std::string SeminaryFixture::snapshot() {
  // Sorting by id makes two snapshots comparable, and updated_at reveals a row rewritten with
  // equal values. Messages and audit entries are only counted, so an edit to their content does
  // not show.
  return dump(
      {"SELECT id, title, COALESCE(description, ''), status, slug, CAST(updated_at AS TEXT) FROM courses ORDER BY id",
       "SELECT id, title, CAST(sort_order AS TEXT), CAST(updated_at AS TEXT) FROM course_modules ORDER BY id",
       "SELECT id, title, COALESCE(content, ''), COALESCE(video_url, ''), COALESCE(video_key, ''), "
       "CAST(updated_at AS TEXT) FROM course_lessons ORDER BY id",
       "SELECT lesson_id, user_id, CAST(last_position AS TEXT), watched_intervals, "
       "CAST(COALESCE(completed_at, 0) AS TEXT) FROM lesson_progress ORDER BY lesson_id, user_id",
       "SELECT id, course_id, user_id FROM course_enrollments ORDER BY id",
       "SELECT id, title, status, CAST(passing_score AS TEXT), CAST(updated_at AS TEXT) FROM quizzes ORDER BY id",
       "SELECT id, question, answer, options, CAST(points AS TEXT) FROM quiz_questions ORDER BY id",
       "SELECT id, status, CAST(total_score AS TEXT) FROM quiz_attempts ORDER BY id",
       "SELECT id, title, CAST(updated_at AS TEXT) FROM ai_conversations ORDER BY id",
       "SELECT CAST(COUNT(*) AS TEXT) FROM ai_messages",
       "SELECT organization_id, period, CAST(used AS TEXT) FROM ai_usage ORDER BY organization_id",
       "SELECT CAST(COUNT(*) AS TEXT) FROM audit_entries"});
}

}  // namespace orvanta::testing
