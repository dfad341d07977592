/*
 * Turns a learner's answers into points, a percentage and a pass or fail, using nothing but its
 * arguments. score_attempt() matches each answer to its question by id and lets answer_is_right()
 * judge it, which brings short answers to a common form first.
 */
#include "seminary/quizzes/scoring.hpp"

#include <algorithm>
#include <set>

#include "core/text.hpp"
#include "search/text.hpp"
#include "seminary/quizzes/rules.hpp"

namespace orvanta::seminary {

std::string comparable_short_answer(std::string_view text) {
  std::string spaced;
  bool gap = false;
  for (const char c : text) {
    if (is_space(c)) {
      // A gap is only noted here and written before the next visible character, so spaces at
      // either end vanish: "  San   Pablo " becomes "San Pablo".
      gap = !spaced.empty();
      continue;
    }
    if (gap) spaced += ' ';
    gap = false;
    spaced += c;
  }
  return search::fold(spaced);
}

bool answer_is_right(const KeyedQuestion& question, std::string_view given) {
  if (question.type == "short_answer")
    return comparable_short_answer(given) == comparable_short_answer(question.answer);
  return given == question.answer;
}

std::variant<Score, std::string> score_attempt(const std::vector<KeyedQuestion>& questions,
                                               const std::vector<GivenAnswer>& given, std::int64_t passing_score) {
  Score score{0, 0, 0, false, {}};
  for (const auto& question : questions) score.max += question.points;
  std::set<std::string_view> answered;
  for (const auto& answer : given) {
    const auto question = std::ranges::find(questions, answer.question_id, &KeyedQuestion::id);
    if (question == questions.end()) return std::string(text::unknown_question);
    if (!answered.insert(answer.question_id).second) return std::string(text::repeated_question);
    const bool correct = answer_is_right(*question, answer.answer);
    if (correct) score.total += question->points;
    score.answers.push_back({answer.question_id, answer.answer, correct});
  }
  // Avoids dividing by zero; such a quiz keeps 0 per cent and is not passed, even with a passing
  // score of 0.
  if (score.max > 0) {
    // Multiplied before dividing to keep the whole per cent: 2 of 3 points give 200 / 3 = 66,
    // which fails a passing score of 67.
    score.percentage = score.total * 100 / score.max;
    score.passed = score.percentage >= passing_score;
  }
  return score;
}

}  // namespace orvanta::seminary
