#pragma once
#include <string>
#include <vector>

#include "seminary/assistant/assistant.hpp"

// The assistant that works without any outside service: it answers with the passages found for
// the question, quoted and named, and writes quizzes from sentences of the course's text.
namespace orvanta::seminary {

// The answer to a question from the passages found for it: those it names, the lesson passages and
// related verses, then "Fuentes:" with every lesson and reference used; without any, it says
// plainly that it found nothing.
std::string compose_answer(const AnswerRequest& request);

// The part of a passage that answers best: the run of sentences, at most `limit` characters,
// that holds the most keywords.
std::string excerpt(const std::string& passage, const std::vector<std::string>& keywords, std::size_t limit);

// The sentences questions can be made of: of a fitting length, with a word to ask for.
std::size_t quiz_sentence_count(const QuizSource& source);

// Questions of the three types made from the sentences: completing a sentence from options or by
// writing the missing word, and telling whether a sentence (or one with a word changed) is true.
std::vector<QuestionFields> questions_from_text(const QuizSource& source);

class OfflineAssistant : public Assistant {
 public:
  std::string answer(const AnswerRequest& request) const override { return compose_answer(request); }
  std::vector<QuestionFields> write_quiz(const QuizSource& source) const override {
    return questions_from_text(source);
  }
};

}  // namespace orvanta::seminary
