#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Scoring a learner's answers to a quiz: pure, so every rule is tested directly.
namespace orvanta::seminary {

// What scoring needs of a question.
struct KeyedQuestion {
  std::string id;
  std::string type;    // multiple_choice, true_false, short_answer
  std::string answer;  // the expected answer
  std::int64_t points;
};

struct GivenAnswer {
  std::string question_id;
  std::string answer;  // as the learner sent it
};

struct AnswerOutcome {
  std::string question_id;
  std::string answer;
  bool correct;
};

struct Score {
  std::int64_t total;                  // points of the answers that are right
  std::int64_t max;                    // points of every question of the quiz
  std::int64_t percentage;             // whole per cent of max, rounded down
  bool passed;                         // percentage at or above the passing score (never with no points to earn)
  std::vector<AnswerOutcome> answers;  // in the order given
};

// A short answer as compared: trimmed, inner white space as one space, lower case without accents.
std::string comparable_short_answer(std::string_view text);

// Whether a given answer is right: choices exactly as the option's text or "true"/"false",
// short answers as comparable_short_answer().
bool answer_is_right(const KeyedQuestion& question, std::string_view given);

// Scores the answers. Unanswered questions count as wrong and an empty list is valid; an answer
// naming a question outside the quiz, or a question twice, gives the Spanish sentence of the 400.
std::variant<Score, std::string> score_attempt(const std::vector<KeyedQuestion>& questions,
                                               const std::vector<GivenAnswer>& given, std::int64_t passing_score);

}  // namespace orvanta::seminary
