#pragma once
#include <boost/json/object.hpp>
#include <chrono>
#include <string>
#include <vector>

#include "seminary/assistant/assistant.hpp"

// The assistant on a service with the OpenAI chat completions API (POST {base}/chat/completions).
// It is given the same passages the offline assistant quotes, in a Spanish system prompt.
namespace orvanta::seminary {

struct OpenAiSettings {
  std::string base_url;  // up to the API version, "https://api.openai.com/v1"
  std::string api_key;   // sent as the bearer token; never logged
  std::string model;
  std::chrono::milliseconds timeout{30'000};  // a chat's patience, not a batch job's
};

// The request bodies and the readings of the answers, apart for tests.
boost::json::object answer_request_body(const std::string& model, const AnswerRequest& request);
boost::json::object quiz_request_body(const std::string& model, const QuizSource& source);
// The text of the first choice of a chat completion; throws AssistantFailure for any other shape.
std::string completion_text(const std::string& body);
// The questions of a quiz written as JSON ({"questions": […]}, fenced or not): those that pass
// check_question(), at most kMaxQuizQuestions; throws AssistantFailure for text that is no such
// JSON or holds fewer than kMinQuizQuestions good questions.
std::vector<QuestionFields> quiz_from_text(const std::string& text);

class OpenAiAssistant : public Assistant {
 public:
  explicit OpenAiAssistant(OpenAiSettings settings) : settings_(std::move(settings)) {}
  std::string answer(const AnswerRequest& request) const override;
  std::vector<QuestionFields> write_quiz(const QuizSource& source) const override;

 private:
  // The completion's text for a request body; throws AssistantFailure.
  std::string complete(const boost::json::object& body) const;
  OpenAiSettings settings_;
};

}  // namespace orvanta::seminary
