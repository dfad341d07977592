/*
 * Builds the JSON objects for quizzes, results of single attempts and the authors' table of
 * results. quiz_json() hands its `author` flag down to question_json() for each question, so that
 * one function decides whether the answer key goes out. results_json() works out its figures from
 * the attempts it is given, in the same pass that lists them.
 */
#include "seminary/quizzes/wire.hpp"

#include <boost/json.hpp>
#include <cmath>

#include "core/time.hpp"
#include "http/json.hpp"

namespace orvanta::seminary {
namespace {
namespace json = boost::json;
}  // namespace

json::object question_json(const Question& question, bool author) {
  json::array options;
  // Other types send an empty array, so the client finds "options" on every question.
  if (question.type == "multiple_choice")
    for (const auto& option : question.options) options.emplace_back(option);
  json::object object{{"id", question.id},
                      {"type", question.type},
                      {"question", question.question},
                      {"options", std::move(options)},
                      {"points", question.points}};
  // The keys are left out for learners, not sent as null. Any new field that gives the answer away
  // belongs inside this condition.
  if (author) {
    object["answer"] = question.answer;
    object["explanation"] = http::nullable(question.explanation);
  }
  return object;
}

json::object quiz_json(const Quiz& quiz, bool author) {
  json::array questions;
  for (const auto& question : quiz.questions) questions.push_back(question_json(question, author));
  // Both arms of the time limit's conditional are wrapped in json::value because a number and
  // nullptr have no common type.
  return {{"id", quiz.id},
          {"lessonId", quiz.lesson_id},
          {"courseId", quiz.course_id},
          {"title", quiz.title},
          {"description", http::nullable(quiz.description)},
          {"status", quiz.status},
          {"passingScore", quiz.passing_score},
          {"timeLimit", quiz.time_limit ? json::value(*quiz.time_limit) : json::value(nullptr)},
          {"questions", std::move(questions)}};
}

json::object attempt_json(const std::string& attempt_id, const Score& score) {
  json::array answers;
  // Lists only what the learner answered, in the order sent; a question left out shows only in
  // maxScore, which counts it.
  for (const auto& answer : score.answers)
    answers.push_back(json::object{
        {"questionId", answer.question_id},
        {"answer", answer.answer},
        {"isCorrect", answer.correct},
        {"feedback", answer.correct ? "Bien hecho." : "Repasa la leccion y vuelve a intentarlo."},
    });
  return {{"id", attempt_id},          {"percentage", score.percentage}, {"passed", score.passed},
          {"totalScore", score.total}, {"maxScore", score.max},          {"answers", std::move(answers)}};
}

json::object results_json(const Quiz& quiz, const std::vector<AttemptRecord>& attempts) {
  json::array list;
  std::int64_t passed = 0;
  // Sum of whole percentages, averaged below to one decimal: 66, 67 and 67 make 200, then 2000 / 3
  // = 666.67 rounds to 667 and gives 66.7.
  std::int64_t percentages = 0;
  // Expired attempts are not skipped: they count in totalAttempts and weigh on the average like
  // the others.
  for (const auto& attempt : attempts) {
    passed += attempt.passed ? 1 : 0;
    percentages += attempt.percentage;
    json::object entry{{"id", attempt.id},
                       {"startedAt", iso_time(attempt.started_at)},
                       {"totalScore", attempt.total_score},
                       {"maxScore", attempt.max_score},
                       {"percentage", attempt.percentage},
                       {"passed", attempt.passed},
                       {"status", attempt.expired ? "expired" : "submitted"}};
    // Without a first name the entry has no "user" key at all; a missing last name alone becomes
    // an empty string.
    if (attempt.first_name)
      entry["user"] = json::object{{"firstName", *attempt.first_name}, {"lastName", attempt.last_name.value_or("")}};
    list.push_back(std::move(entry));
  }
  // One decimal is as much as the figure shows.
  const double average =
      attempts.empty()
          ? 0.0
          : std::round(static_cast<double>(percentages) * 10.0 / static_cast<double>(attempts.size())) / 10.0;
  return {{"quiz", json::object{{"id", quiz.id}, {"title", quiz.title}}},
          {"stats", json::object{{"totalAttempts", static_cast<std::int64_t>(attempts.size())},
                                 {"passedCount", passed},
                                 {"averageScore", average}}},
          {"attempts", std::move(list)}};
}

}  // namespace orvanta::seminary
