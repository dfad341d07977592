#pragma once
#include <boost/json/object.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "seminary/assistant_store.hpp"
#include "seminary/quiz_store.hpp"
#include "seminary/scoring.hpp"
#include "seminary/store.hpp"

// The seminary's records as the client reads them. Optional texts of courses, modules and
// lessons are left out when absent; a quiz's description, time limit and explanations are null.
namespace orvanta::seminary {

boost::json::object course_summary_json(const CourseSummary& course);
boost::json::object course_json(const Course& course);
boost::json::object module_json(const Module& module);
boost::json::object lesson_json(const Lesson& lesson);
boost::json::object enrollment_json(const Enrollment& enrollment);

// `author`: with each question's answer and explanation, which learners never receive.
boost::json::object quiz_json(const Quiz& quiz, bool author);
boost::json::object question_json(const Question& question, bool author);
// The result of an attempt: whether each answer was right and a general remark, never the
// expected answer or the explanation.
boost::json::object attempt_json(const std::string& attempt_id, const Score& score);
boost::json::object results_json(const Quiz& quiz, const std::vector<AttemptRecord>& attempts);

// `with_messages`: the whole conversation, as its read answers it.
boost::json::object conversation_json(const Conversation& conversation, bool with_messages);
boost::json::object message_json(const ChatMessage& message);
boost::json::object usage_json(std::int64_t used, std::int64_t limit);

}  // namespace orvanta::seminary
