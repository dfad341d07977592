#pragma once
#include <boost/json/object.hpp>
#include <string>
#include <vector>

#include "seminary/quizzes/scoring.hpp"
#include "seminary/quizzes/store.hpp"

// Quizzes, attempts and results as the client reads them. A quiz's description, time limit and
// explanations are null when absent.
namespace orvanta::seminary {

// `author`: with each question's answer and explanation, which learners never receive.
boost::json::object quiz_json(const Quiz& quiz, bool author);
boost::json::object question_json(const Question& question, bool author);
// The result of an attempt: whether each answer was right and a general remark, never the
// expected answer or the explanation.
boost::json::object attempt_json(const std::string& attempt_id, const Score& score);
boost::json::object results_json(const Quiz& quiz, const std::vector<AttemptRecord>& attempts);

}  // namespace orvanta::seminary
