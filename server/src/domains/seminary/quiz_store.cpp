/*
 * Reads and writes quizzes, their questions, the open time windows of timed quizzes and the
 * attempts made. A quiz is loaded in two steps, first its row joined with its lesson for the
 * course id, then its questions in order. Apart from find_quiz, which filters by organization, the
 * functions go by the ids they are given, so callers must settle access first. Inserting a quiz or
 * an attempt takes several statements and needs a surrounding transaction to be whole.
 */
#include "seminary/quiz_store.hpp"

#include <boost/json.hpp>

#include "core/crypto.hpp"
#include "core/text.hpp"

namespace orvanta::seminary {
namespace {

namespace json = boost::json;

// A question's options are kept as one JSON list of texts.
std::string options_text(const std::vector<std::string>& options) {
  // The order of the options is kept, and options_of reads them back in the same order.
  json::array list;
  for (const auto& option : options) list.emplace_back(option);
  return json::serialize(list);
}

std::vector<std::string> options_of(const std::string& text) {
  std::vector<std::string> options;
  const auto list = json::parse(text);
  for (const auto& option : list.as_array()) options.emplace_back(option.as_string());
  return options;
}

// Only the column list: the query it is joined to must name quizzes q and course_lessons l. The
// course id comes from the lesson.
constexpr const char* kSelectQuiz =
    "SELECT q.id, q.lesson_id, l.course_id, q.title, q.description, q.status, q.passing_score, q.time_limit";

// Follows the column order of kSelectQuiz. The questions are left empty for the caller to fill in.
Quiz quiz_of(const db::Row& row) {
  return {row.text(0),
          row.text(1),
          row.text(2),
          row.text(3),
          row.optional_text(4),
          row.text(5),
          row.integer(6),
          row.optional_integer(7),
          {}};
}

// The caller chooses the position, which decides where questions_of lists the question.
void insert_question(db::Session& s, const std::string& quiz_id, const QuestionFields& fields, std::int64_t position) {
  s.execute(
      "INSERT INTO quiz_questions (id, quiz_id, position, type, question, options, answer, explanation, points) "
      "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
      {crypto::random_id(), quiz_id, position, fields.type, fields.question, options_text(fields.options),
       fields.answer, db::nullable(fields.explanation), fields.points});
}

// The quiz's questions in order.
std::vector<Question> questions_of(db::Session& s, const std::string& quiz_id) {
  // Where two questions share a position, seq settles the order, so repeated reads list them
  // alike.
  std::vector<Question> questions;
  for (const auto& row : s.execute("SELECT id, type, question, options, answer, explanation, points "
                                   "FROM quiz_questions WHERE quiz_id = $1 ORDER BY position, seq",
                                   {quiz_id})
                             .rows)
    questions.push_back({row.text(0), row.text(1), row.text(2), options_of(row.text(3)), row.text(4),
                         row.optional_text(5), row.integer(6)});
  return questions;
}

}  // namespace

// A quiz of another organization gives the same empty result as one that does not exist.
std::optional<Quiz> find_quiz(db::Session& s, const std::string& organization_id, const std::string& quiz_id) {
  const auto found = s.execute(concat({kSelectQuiz,
                                       " FROM quizzes q JOIN course_lessons l ON l.id = q.lesson_id"
                                       " WHERE q.id = $1 AND q.organization_id = $2"}),
                               {quiz_id, organization_id});
  if (found.empty()) return std::nullopt;
  Quiz quiz = quiz_of(found.rows.front());
  quiz.questions = questions_of(s, quiz_id);
  return quiz;
}

// Published quizzes come first, and within each group those with the highest seq. The lesson's
// organization is not checked here, so the caller has to look the lesson up within its own
// organization first.
std::vector<Quiz> lesson_quizzes(db::Session& s, const std::string& lesson_id, bool published_only) {
  std::vector<Quiz> quizzes;
  for (const auto& row :
       s.execute(
            concat({kSelectQuiz, " FROM quizzes q JOIN course_lessons l ON l.id = q.lesson_id WHERE q.lesson_id = $1",
                    published_only ? " AND q.status = 'published'" : "",
                    " ORDER BY CASE WHEN q.status = 'published' THEN 0 ELSE 1 END, q.seq DESC"}),
            {lesson_id})
           .rows)
    quizzes.push_back(quiz_of(row));
  // The questions take one more query per quiz, run after the list of quizzes is complete.
  for (auto& quiz : quizzes) quiz.questions = questions_of(s, quiz.id);
  return quizzes;
}

// A new quiz starts as a draft, with no description or time limit named in the insert. Returns the
// generated id.
std::string insert_quiz(db::Session& s, const NewQuiz& quiz, std::int64_t now) {
  std::string id = crypto::random_id();
  s.execute(
      "INSERT INTO quizzes (id, organization_id, lesson_id, title, status, passing_score, created_by, created_at, "
      "updated_at) VALUES ($1, $2, $3, $4, 'draft', $5, $6, $7, $7)",
      {id, quiz.organization_id, quiz.lesson_id, quiz.title, quiz.passing_score, quiz.created_by, now});
  std::int64_t position = 0;
  // Positions count from 0 in the order given: three questions get 0, 1 and 2.
  for (const auto& question : quiz.questions) insert_question(s, id, question, position++);
  return id;
}

// Overwrites every editable column, so the quiz passed in must be a loaded one with the changes
// applied; a field left empty there is stored as NULL. Its questions are not written.
void update_quiz(db::Session& s, const Quiz& quiz, std::int64_t now) {
  s.execute(
      "UPDATE quizzes SET title = $2, description = $3, status = $4, passing_score = $5, time_limit = $6, "
      "updated_at = $7 WHERE id = $1",
      {quiz.id, quiz.title, db::nullable(quiz.description), quiz.status, quiz.passing_score,
       db::nullable(quiz.time_limit), now});
}

// Goes by id alone, so the caller must have found the quiz in its organization before.
void delete_quiz(db::Session& s, const std::string& quiz_id) {
  s.execute("DELETE FROM quizzes WHERE id = $1", {quiz_id});
}

// Type and position are not updated, so a question keeps its kind and its place. The row is picked
// by id alone; the caller must know that the question belongs to the quiz.
void update_question(db::Session& s, const std::string& question_id, const QuestionFields& fields) {
  s.execute(
      "UPDATE quiz_questions SET question = $2, options = $3, answer = $4, explanation = $5, points = $6 "
      "WHERE id = $1",
      {question_id, fields.question, options_text(fields.options), fields.answer, db::nullable(fields.explanation),
       fields.points});
}

// A member has at most one window per quiz. Opening it again moves its start to now, and the
// earlier start is lost unless take_window fetched it first.
void open_window(db::Session& s, const std::string& quiz_id, const std::string& user_id, std::int64_t now) {
  s.execute(
      "INSERT INTO quiz_windows (quiz_id, user_id, started_at) VALUES ($1, $2, $3) "
      "ON CONFLICT (quiz_id, user_id) DO UPDATE SET started_at = excluded.started_at",
      {quiz_id, user_id, now});
}

// Returns when the window was opened, or nullopt when there is none. Taking it uses it up, so one
// window serves a single attempt.
std::optional<std::int64_t> take_window(db::Session& s, const std::string& quiz_id, const std::string& user_id) {
  // One statement finds and removes the window: a second submission waits for the first to commit
  // and then finds nothing to remove.
  const auto taken = s.execute("DELETE FROM quiz_windows WHERE quiz_id = $1 AND user_id = $2 RETURNING started_at",
                               {quiz_id, user_id});
  if (taken.empty()) return std::nullopt;
  return taken.rows.front().integer(0);
}

// Stores the score as given, without computing anything: for an expired attempt the caller must
// already have set the points to zero. Flags are stored as 1 or 0.
std::string insert_attempt(db::Session& s, const NewAttempt& attempt) {
  std::string id = crypto::random_id();
  const Score& score = attempt.score;
  s.execute(
      "INSERT INTO quiz_attempts (id, quiz_id, user_id, status, started_at, submitted_at, total_score, max_score, "
      "percentage, passed) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
      {id, attempt.quiz_id, attempt.user_id, std::string(attempt.expired ? "expired" : "submitted"), attempt.started_at,
       attempt.submitted_at, score.total, score.max, score.percentage, std::int64_t{score.passed ? 1 : 0}});
  // The answers are numbered from 0 in the order of the score's list.
  std::int64_t position = 0;
  for (const auto& answer : score.answers)
    s.execute(
        "INSERT INTO quiz_attempt_answers (attempt_id, question_id, position, answer, is_correct) "
        "VALUES ($1, $2, $3, $4, $5)",
        {id, answer.question_id, position++, answer.answer, std::int64_t{answer.correct ? 1 : 0}});
  return id;
}

// Lists attempts from the highest seq down. The left join keeps an attempt whose user row is gone,
// with both names empty.
std::vector<AttemptRecord> quiz_attempts(db::Session& s, const std::string& quiz_id) {
  std::vector<AttemptRecord> attempts;
  for (const auto& row : s.execute("SELECT a.id, u.first_name, u.last_name, a.started_at, a.total_score, "
                                   "a.max_score, a.percentage, a.passed, a.status FROM quiz_attempts a "
                                   "LEFT JOIN users u ON u.id = a.user_id WHERE a.quiz_id = $1 ORDER BY a.seq DESC",
                                   {quiz_id})
                             .rows)
    attempts.push_back({row.text(0), row.optional_text(1), row.optional_text(2), row.integer(3), row.integer(4),
                        row.integer(5), row.integer(6), row.integer(7) != 0, row.text(8) == "expired"});
  return attempts;
}

}  // namespace orvanta::seminary
