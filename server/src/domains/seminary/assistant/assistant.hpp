#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "seminary/quizzes/rules.hpp"

// The AI assistant behind the seminary: answering questions in a conversation from the passages
// found for them, and writing the questions of a lesson's quiz. Providers implement Assistant;
// what they read is found before (retrieval.hpp), the same for every provider.
namespace orvanta::seminary {

// A passage of a lesson.
struct LessonSource {
  std::string lesson_title;
  std::string course_title;
  std::string text;
};

// Verses of the Bible.
struct VerseSource {
  std::string reference;  // «Juan 3:16», «Salmos 23:1-6»
  std::string version;    // the version's abbreviation
  std::string text;       // the verses, numbered when there are several
};

// What was found for a question.
struct FoundPassages {
  std::vector<VerseSource> named_passages;  // the passages the question names
  std::vector<std::string> missing;         // passages it names that the stored Bible lacks
  std::vector<LessonSource> lessons;        // best first (the conversation's lesson and course first)
  std::vector<VerseSource> verses;          // related verses, best first
  std::vector<std::string> keywords;        // what was looked for

  bool empty() const { return named_passages.empty() && lessons.empty() && verses.empty(); }
};

struct Turn {
  std::string role;  // "user" or "assistant"
  std::string content;
};

struct AnswerRequest {
  std::string question;
  std::vector<Turn> history;  // earlier messages of the conversation, oldest first
  FoundPassages found;
};

// The text a quiz is written from: the lesson's own text first, then its course's other lessons.
struct QuizSource {
  std::string lesson_title;
  std::string course_title;
  std::vector<std::string> texts;  // plain text
};

inline constexpr std::size_t kMinQuizQuestions = 3;
inline constexpr std::size_t kMaxQuizQuestions = 10;

// A provider that could not answer (unreachable, too slow, an answer of the wrong shape). Its
// text is for the log and never holds a credential.
struct AssistantFailure : std::runtime_error {
  // Most failures come once the provider has the request (it answered badly, or too late).
  explicit AssistantFailure(const std::string& what, bool reached = true)
      : std::runtime_error(what), provider_reached(reached) {}
  // Whether the request reached the provider, which may then charge for it.
  bool provider_reached;
};

class Assistant {
 public:
  virtual ~Assistant() = default;
  // The answer in Spanish: plain text with line breaks and **bold**. Throws AssistantFailure.
  virtual std::string answer(const AnswerRequest& request) const = 0;
  // Between kMinQuizQuestions and kMaxQuizQuestions questions that pass check_question(), of the
  // three types. Throws AssistantFailure.
  virtual std::vector<QuestionFields> write_quiz(const QuizSource& source) const = 0;
};

}  // namespace orvanta::seminary
