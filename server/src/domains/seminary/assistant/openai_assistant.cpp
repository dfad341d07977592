/*
 * Turns a question or a course's text into a chat completion request, posts it, and reads the
 * reply back into plain text or checked questions. Both public methods take the same path: a body
 * builder, then complete() for the HTTP call and the first choice's text. Chat text is returned as
 * it came, while quiz text goes on through quiz_from_text(), which keeps only usable questions.
 * Replies that cannot be used become AssistantFailure, the type the routes' with_assistant_use()
 * answers with a 502. Calls share nothing but the settings, which they only read.
 */
#include "seminary/assistant/openai_assistant.hpp"

#include <boost/json.hpp>

#include "core/text.hpp"
#include "core/web_post.hpp"

namespace orvanta::seminary {
namespace {

namespace json = boost::json;

// The most text of a course handed over for a quiz (the service bills and limits by length).
constexpr std::size_t kMaxQuizTextBytes = 24 * 1024;
// Earlier messages of the conversation sent along.
constexpr std::size_t kMaxHistory = 10;
// The longest answers asked for, in the service's tokens: a chat answer of a few paragraphs, and
// ten questions with their options and explanations.
constexpr std::int64_t kAnswerMaxTokens = 1024;
// A reply cut off at this cap leaves its JSON unclosed, so quiz_from_text() refuses the whole
// quiz, including the questions already complete.
constexpr std::int64_t kQuizMaxTokens = 4096;

// "Abajo" holds because answer_request_body() appends the passages after this text in the same
// system message; moving them elsewhere means rewording it.
constexpr const char* kAnswerPrompt =
    "Eres el asistente de estudio de un seminario cristiano de habla hispana. Responde siempre en español, con "
    "claridad y brevedad, apoyándote en los pasajes de lecciones y de la Biblia que aparecen abajo. Cita los "
    "versículos con su referencia y versión. Si los pasajes no responden la pregunta, dilo con sencillez y no "
    "inventes citas. Escribe texto plano: separa párrafos con saltos de línea y marca lo importante en negrita con "
    "**dos asteriscos**. Termina siempre con una línea «Fuentes:» seguida de una lista con los títulos de las "
    "lecciones y las referencias bíblicas (con su versión) que usaste.";

// The field names and type values here are the ones question_of() reads, so change both together.
// The range of 3 to 10 is fixed text, while quiz_from_text() enforces kMinQuizQuestions and
// kMaxQuizQuestions.
constexpr const char* kQuizPrompt =
    "Escribes cuestionarios de evaluación para un seminario cristiano de habla hispana, a partir del texto de un "
    "curso. Responde solo con un objeto JSON de la forma {\"questions\": [...]}, con entre 3 y 10 preguntas en "
    "español que se respondan con el texto. Cada pregunta es un objeto con \"type\" (\"multiple_choice\", "
    "\"true_false\" o \"short_answer\"; usa los tres tipos), \"question\" (el enunciado), \"options\" (solo en "
    "multiple_choice: de 2 a 5 textos distintos), \"answer\" (en multiple_choice el texto exacto de la opción "
    "correcta; en true_false \"true\" o \"false\"; en short_answer una o pocas palabras), \"explanation\" (una "
    "frase que justifique la respuesta) y \"points\" (un entero de 1 a 10).";

std::string passages_text(const FoundPassages& found) {
  std::string text;
  for (const auto& passage : found.named_passages)
    text += "- " + passage.reference + " (" + passage.version + "): " + passage.text + "\n";
  // A passage the question named but the lookup did not find is still reported, so a request with
  // only missing references does not fall through to the "nothing found" line.
  for (const auto& missing : found.missing) text += "- " + missing + ": no está en la Biblia guardada.\n";
  for (const auto& lesson : found.lessons)
    text += "- Lección «" + lesson.lesson_title + "» (" + lesson.course_title + "): " + lesson.text + "\n";
  for (const auto& verse : found.verses)
    text += "- " + verse.reference + " (" + verse.version + "): " + verse.text + "\n";
  return text.empty() ? "No se encontraron pasajes para esta pregunta.\n" : text;
}

json::object message(std::string_view role, std::string_view content) { return {{"role", role}, {"content", content}}; }

// A service may fence JSON in a Markdown code block.
std::string_view unfenced(std::string_view text) {
  // The span from the first opening brace to the last closing one drops a fence or a sentence
  // around the object. Without such a pair the text is returned whole, and the caller's parse
  // reports the failure.
  const auto first = text.find('{');
  const auto last = text.rfind('}');
  if (first == std::string_view::npos || last == std::string_view::npos || last < first) return text;
  return text.substr(first, last - first + 1);
}

// A value of another type counts as absent: an "answer" of 40 written as a number gives nullopt,
// not "40".
std::optional<std::string> text_field(const json::object& object, std::string_view name) {
  const auto* value = object.if_contains(name);
  if (!value || !value->is_string()) return std::nullopt;
  return trimmed(std::string(value->as_string()));
}

// One question as the service wrote it, or nullopt when it is not one.
std::optional<QuestionFields> question_of(const json::value& value) {
  if (!value.is_object()) return std::nullopt;
  const auto& object = value.as_object();
  QuestionFields question;
  question.type = text_field(object, "type").value_or("");
  question.question = text_field(object, "question").value_or("");
  // The model may write a JSON true instead of the string "true"; both end as the same text.
  if (const auto* answer = object.if_contains("answer"); answer && answer->is_bool())
    question.answer = answer->as_bool() ? "true" : "false";
  else
    question.answer = text_field(object, "answer").value_or("");
  if (question.type == "multiple_choice") {
    const auto* options = object.if_contains("options");
    // Only multiple choice reads options, and one entry that is not a string rejects the question,
    // since dropping it could remove the correct option.
    if (!options || !options->is_array()) return std::nullopt;
    for (const auto& option : options->as_array()) {
      if (!option.is_string()) return std::nullopt;
      question.options.push_back(trimmed(std::string(option.as_string())));
    }
  }
  if (auto explanation = text_field(object, "explanation"); explanation && !explanation->empty())
    question.explanation = std::move(explanation);
  // One point stands when the field is absent or not an integer, such as 2.5 or "3".
  question.points = 1;
  if (const auto* points = object.if_contains("points"); points && points->is_int64())
    question.points = points->as_int64();
  // The type is looked up first, so check_question() sees only known types. A missing type was
  // read as "" above and is refused here.
  if (std::ranges::find(kQuestionTypes, question.type) == std::end(kQuestionTypes) || check_question(question))
    return std::nullopt;
  return question;
}

}  // namespace

json::object answer_request_body(const std::string& model, const AnswerRequest& request) {
  json::array messages;
  messages.push_back(
      message("system", concat({kAnswerPrompt, "\n\nPasajes encontrados:\n", passages_text(request.found)})));
  // The comparison comes before the subtraction because the sizes are unsigned and would wrap.
  // With 14 earlier messages, skip is 4 and the last 10 are sent, oldest first; with 6, skip is 0.
  const std::size_t skip = request.history.size() > kMaxHistory ? request.history.size() - kMaxHistory : 0;
  for (std::size_t i = skip; i < request.history.size(); ++i)
    messages.push_back(message(request.history[i].role == "user" ? "user" : "assistant", request.history[i].content));
  // The new question is not part of the history, so it is added here, last, as the turn to be
  // answered.
  messages.push_back(message("user", request.question));
  return {{"model", model}, {"messages", std::move(messages)}, {"temperature", 0.3}, {"max_tokens", kAnswerMaxTokens}};
}

json::object quiz_request_body(const std::string& model, const QuizSource& source) {
  std::string text = "Lección: " + source.lesson_title + "\nCurso: " + source.course_title + "\n\nTexto:\n";
  for (const auto& part : source.texts) {
    // Parts go in whole, and the first that does not fit ends the loop: at 20,000 bytes, one of
    // 5,000 would pass 24,576, so it and all later ones stay out. The order of source.texts
    // therefore decides what is kept.
    if (text.size() + part.size() > kMaxQuizTextBytes) break;
    text += part + "\n\n";
  }
  json::array messages{message("system", kQuizPrompt), message("user", text)};
  // JSON mode promises an object, not these fields, so the reply is still checked question by
  // question. The API also expects the word JSON in the messages, which kQuizPrompt supplies.
  return {{"model", model},
          {"messages", std::move(messages)},
          {"temperature", 0.2},
          {"max_tokens", kQuizMaxTokens},
          {"response_format", {{"type", "json_object"}}}};
}

std::string completion_text(const std::string& body) {
  // With an error code, parse() reports bad JSON without throwing, so it leaves here as an
  // AssistantFailure like any other wrong shape.
  json::error_code ec;
  const auto answer = json::parse(body, ec);
  const auto fail = [] { return AssistantFailure("the answer is not a chat completion"); };
  if (ec || !answer.is_object()) throw fail();
  const auto* choices = answer.as_object().if_contains("choices");
  if (!choices || !choices->is_array() || choices->as_array().empty()) throw fail();
  const auto& first = choices->as_array().front();
  // Each step yields null when the level above is missing or not an object, so the single check
  // below covers them all, as well as a null "content".
  const auto* message = first.is_object() ? first.as_object().if_contains("message") : nullptr;
  const auto* content = message && message->is_object() ? message->as_object().if_contains("content") : nullptr;
  if (!content || !content->is_string()) throw fail();
  std::string text = trimmed(std::string(content->as_string()));
  if (text.empty()) throw AssistantFailure("the chat completion is empty");
  return text;
}

std::vector<QuestionFields> quiz_from_text(const std::string& text) {
  json::error_code ec;
  const auto value = json::parse(unfenced(text), ec);
  if (ec || !value.is_object()) throw AssistantFailure("the quiz is not a JSON object");
  const auto* list = value.as_object().if_contains("questions");
  if (!list || !list->is_array()) throw AssistantFailure("the quiz has no list of questions");
  std::vector<QuestionFields> questions;
  for (const auto& item : list->as_array()) {
    // The cap counts accepted questions, so rejected items take no place.
    if (questions.size() == kMaxQuizQuestions) break;
    if (auto question = question_of(item)) questions.push_back(std::move(*question));
  }
  if (questions.size() < kMinQuizQuestions)
    throw AssistantFailure("the quiz holds " + std::to_string(questions.size()) + " usable questions");
  return questions;
}

std::string OpenAiAssistant::complete(const json::object& body) const {
  web::Answer answer;
  try {
    answer = web::post({settings_.base_url + "/chat/completions",
                        {"Authorization: Bearer " + settings_.api_key, "Content-Type: application/json"},
                        json::serialize(body),
                        settings_.timeout,
                        4 * 1024 * 1024});
  } catch (const web::Unreachable& e) {
    // The flag tells with_assistant_use() whether the provider may have charged: the counted use
    // is given back only if the request was never sent.
    throw AssistantFailure(std::string("the AI service failed: ") + e.what(), e.request_sent);
  }
  // The service's own error text stays out: it may echo the request or part of the key.
  if (answer.status / 100 != 2) throw AssistantFailure("the AI service answered HTTP " + std::to_string(answer.status));
  return completion_text(answer.body);
}

std::string OpenAiAssistant::answer(const AnswerRequest& request) const {
  return complete(answer_request_body(settings_.model, request));
}

std::vector<QuestionFields> OpenAiAssistant::write_quiz(const QuizSource& source) const {
  return quiz_from_text(complete(quiz_request_body(settings_.model, source)));
}

}  // namespace orvanta::seminary
