#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "seminary/quizzes/rules.hpp"
#include "seminary/quizzes/scoring.hpp"

// Quizzes of lessons, their questions, the learners' attempts and the time windows of timed ones.
namespace orvanta::seminary {

struct Question {
  std::string id;
  std::string type;
  std::string question;
  std::vector<std::string> options;
  std::string answer;
  std::optional<std::string> explanation;
  std::int64_t points;
};

struct Quiz {
  std::string id;
  std::string lesson_id;
  std::string course_id;
  std::string title;
  std::optional<std::string> description;
  std::string status;
  std::int64_t passing_score;
  std::optional<std::int64_t> time_limit;  // minutes
  std::vector<Question> questions;         // in order
};

struct NewQuiz {
  std::string organization_id;
  std::string lesson_id;
  std::string title;
  std::int64_t passing_score;
  std::string created_by;
  std::vector<QuestionFields> questions;
};

// The quiz and its questions when it belongs to the organization.
std::optional<Quiz> find_quiz(db::Session& s, const std::string& organization_id, const std::string& quiz_id);
// A lesson's quizzes: published first, then newest; only published ones when asked.
std::vector<Quiz> lesson_quizzes(db::Session& s, const std::string& lesson_id, bool published_only);
// A draft without time limit.
std::string insert_quiz(db::Session& s, const NewQuiz& quiz, std::int64_t now);
// Writes title, description, status, passing score and time limit as the quiz holds them.
void update_quiz(db::Session& s, const Quiz& quiz, std::int64_t now);
// Its questions, attempts and time windows go with it.
void delete_quiz(db::Session& s, const std::string& quiz_id);
void update_question(db::Session& s, const std::string& question_id, const QuestionFields& fields);

// Starts (again) the user's time window of a quiz at `now`.
void open_window(db::Session& s, const std::string& quiz_id, const std::string& user_id, std::int64_t now);
// Closes the user's window and returns when it started; nullopt when none is open (never
// opened, or taken by a submission already). Of two submissions at once only one gets it.
// `before_writing` runs before it writes anything (a test puts a competing submission there).
std::optional<std::int64_t> take_window(db::Session& s, const std::string& quiz_id, const std::string& user_id,
                                        const std::function<void()>& before_writing = {});

struct NewAttempt {
  std::string quiz_id;
  std::string user_id;
  bool expired;  // sent after the time was over: recorded with no points
  std::int64_t started_at;
  std::int64_t submitted_at;
  Score score;
};
std::string insert_attempt(db::Session& s, const NewAttempt& attempt);

struct AttemptRecord {
  std::string id;
  std::optional<std::string> first_name;  // none once the learner's account is gone
  std::optional<std::string> last_name;
  std::int64_t started_at;
  std::int64_t total_score;
  std::int64_t max_score;
  std::int64_t percentage;
  bool passed;
  bool expired;
};
// Every attempt at the quiz, newest first.
std::vector<AttemptRecord> quiz_attempts(db::Session& s, const std::string& quiz_id);

}  // namespace orvanta::seminary
