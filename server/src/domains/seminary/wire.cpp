/*
 * Builds the JSON objects sent to clients from records already loaded; nothing here queries the
 * database. Larger objects are assembled from smaller ones: a course holds its modules, which hold
 * their lessons, and a quiz holds its questions. Absent values are either left out or written as
 * null, depending on the field, and clients can tell the two apart. The `author` flag travels from
 * the quiz to each question and decides whether the solutions are included.
 */
#include "seminary/wire.hpp"

#include <boost/json.hpp>
#include <cmath>

#include "core/time.hpp"
#include "http/json.hpp"

namespace orvanta::seminary {
namespace {

namespace json = boost::json;

// An absent value adds no member at all, unlike `http::nullable`, which is used where the client
// should find the name with null. An empty string that is present is still written.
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
  // Progress is an object with a percentage inside, and the whole object is missing when there is
  // no figure. A percentage of 0 is a figure and is sent.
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
  put_optional(object, "videoProvider", lesson.video_provider);
  put_optional(object, "videoUrl", lesson.video_url);
  // The duration is in seconds when it comes from a stored video. It is left out when unknown, so
  // a client never reads 0 for a length nobody measured.
  if (lesson.video_duration) object["videoDuration"] = *lesson.video_duration;
  return object;
}

// Lessons keep the order they have in the record; `sortOrder` is sent along but nothing is sorted
// here. A module without lessons gets an empty array.
json::object module_json(const Module& module) {
  json::array lessons;
  for (const auto& lesson : module.lessons) lessons.push_back(lesson_json(lesson));
  json::object object{
      {"id", module.id}, {"title", module.title}, {"sortOrder", module.sort_order}, {"lessons", std::move(lessons)}};
  put_optional(object, "description", module.description);
  return object;
}

// Carries the full tree of modules and lessons, but not the enrollment and progress figures that
// the summary has.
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

json::object enrollment_json(const Enrollment& enrollment) {
  return {{"id", enrollment.id},
          {"courseId", enrollment.course_id},
          {"userId", enrollment.user_id},
          {"enrolledAt", iso_time(enrollment.enrolled_at)}};
}

json::object question_json(const Question& question, bool author) {
  json::array options;
  // Other question types still send `options`, as an empty array, even if the record holds some,
  // so clients can read the member without checking the type.
  if (question.type == "multiple_choice")
    for (const auto& option : question.options) options.emplace_back(option);
  json::object object{{"id", question.id},
                      {"type", question.type},
                      {"question", question.question},
                      {"options", std::move(options)},
                      {"points", question.points}};
  // Without the flag the members are absent, not null, so a learner's copy gives no sign of a
  // solution. For an author a missing explanation is sent as null.
  if (author) {
    object["answer"] = question.answer;
    object["explanation"] = http::nullable(question.explanation);
  }
  return object;
}

json::object quiz_json(const Quiz& quiz, bool author) {
  json::array questions;
  for (const auto& question : quiz.questions) questions.push_back(question_json(question, author));
  // Unlike a course, a quiz always has its description and time limit members, with null when
  // there is none.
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

// The id is passed separately because the score does not carry one. `answer` is what the score
// recorded for the question, and the feedback depends only on whether it was correct.
json::object attempt_json(const std::string& attempt_id, const Score& score) {
  json::array answers;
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

// Computes the statistics in the same pass that lists the attempts, so they describe exactly the
// attempts given. Expired attempts count in the total and the average like submitted ones.
json::object results_json(const Quiz& quiz, const std::vector<AttemptRecord>& attempts) {
  json::array list;
  std::int64_t passed = 0;
  std::int64_t percentages = 0;
  for (const auto& attempt : attempts) {
    passed += attempt.passed ? 1 : 0;
    // The sum stays an integer, and rounding happens once at the end: 67, 50 and 100 add up to
    // 217, then 2170 / 3 is 723.33, which rounds to 723 and gives 72.3. With no attempts the
    // average is 0, which avoids dividing by zero.
    percentages += attempt.percentage;
    json::object entry{{"id", attempt.id},
                       {"startedAt", iso_time(attempt.started_at)},
                       {"totalScore", attempt.total_score},
                       {"maxScore", attempt.max_score},
                       {"percentage", attempt.percentage},
                       {"passed", attempt.passed},
                       {"status", attempt.expired ? "expired" : "submitted"}};
    // The first name decides whether there is a `user` member at all; a missing last name alone
    // becomes an empty string.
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

json::object message_json(const ChatMessage& message) {
  return {{"role", message.role}, {"content", message.content}, {"timestamp", iso_time(message.created_at)}};
}

json::object conversation_json(const Conversation& conversation, bool with_messages) {
  json::object object{{"id", conversation.id},
                      {"title", conversation.title},
                      {"lessonId", http::nullable(conversation.lesson_id)},
                      {"createdAt", iso_time(conversation.created_at)},
                      {"updatedAt", iso_time(conversation.updated_at)}};
  // Without the flag there is no `messages` member, which differs from the empty array of a
  // conversation that was read whole and has no messages yet.
  if (with_messages) {
    json::array messages;
    for (const auto& message : conversation.messages) messages.push_back(message_json(message));
    object["messages"] = std::move(messages);
  }
  return object;
}

// The remainder stops at 0 when use exceeds the limit, as it can after the limit is lowered: 12
// used of 10 gives 0, not -2, while `used` still shows 12.
json::object usage_json(std::int64_t used, std::int64_t limit) {
  return {{"used", used}, {"limit", limit}, {"remaining", std::max<std::int64_t>(limit - used, 0)}};
}

}  // namespace orvanta::seminary
