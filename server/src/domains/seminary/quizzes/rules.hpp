/*
 * Holds the limits, the checks and the Spanish sentences used for quizzes. A question's values are
 * gathered in QuestionFields and judged together by check_question(), because its answer depends
 * on its type and options; a quiz's own fields are judged one by one. The sentences in `text` are
 * for refusals made outside these checks, such as scoring's for an unknown or repeated question.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "seminary/courses/rules.hpp"

// The seminary's checks of quizzes and their questions, like those of courses: the Spanish
// sentence of the first rule broken (a 400), or nullopt.
namespace orvanta::seminary {

// The text limits count characters, not bytes. The sentences in rules.cpp spell the numbers out,
// so a limit changed here needs its sentence changed too.
inline constexpr std::size_t kMaxQuizDescriptionLength = 2000;
inline constexpr std::size_t kMaxQuestionLength = 1000;
inline constexpr std::size_t kMaxOptions = 10;
inline constexpr std::size_t kMaxOptionLength = 500;
inline constexpr std::size_t kMaxExplanationLength = 2000;
inline constexpr std::size_t kMaxGivenAnswerLength = 2000;
inline constexpr std::int64_t kMaxTimeLimitMinutes = 600;

inline constexpr std::string_view kQuestionTypes[] = {"multiple_choice", "true_false", "short_answer"};

// check_question() compares the answer with the options as they stand and trims nothing, so both
// must come trimmed: "Pedro " is not "Pedro".
struct QuestionFields {
  std::string type;  // the stored type: saving never changes it
  std::string question;
  std::vector<std::string> options;  // trimmed; only multiple choice keeps them
  std::string answer;
  std::optional<std::string> explanation;  // none when blank
  std::int64_t points = 1;
};

std::optional<std::string> check_quiz_title(std::string_view title);
std::optional<std::string> check_quiz_description(std::string_view description);
std::optional<std::string> check_passing_score(std::int64_t score);
// Only for a limit that is set: 0 does not stand for "no limit" and is refused.
std::optional<std::string> check_time_limit(std::int64_t minutes);
std::optional<std::string> check_question(const QuestionFields& question);

namespace text {
inline constexpr const char* quiz_not_found = "Cuestionario no encontrado";
inline constexpr const char* question_not_found = "Pregunta no encontrada";
inline constexpr const char* publish_without_questions = "No puedes publicar un cuestionario sin preguntas";
inline constexpr const char* lesson_required = "Indica la leccion (lessonId)";
inline constexpr const char* time_over = "El tiempo para responder este cuestionario termino";
inline constexpr const char* attempt_closed =
    "Este intento ya fue enviado; abre el cuestionario de nuevo para intentarlo otra vez";
inline constexpr const char* answers_not_list = "Las respuestas deben ser una lista de {questionId, answer}";
// The 2000 is kMaxGivenAnswerLength written out; the two must stay equal.
inline constexpr const char* answer_too_long = "Una respuesta no puede superar 2000 caracteres";
inline constexpr const char* unknown_question = "Una respuesta nombra una pregunta que no es de este cuestionario";
inline constexpr const char* repeated_question = "Cada pregunta se responde una sola vez";
inline constexpr const char* options_not_list = "Las opciones deben ser una lista de textos";
inline constexpr const char* points_required = "Los puntos son requeridos";
}  // namespace text

}  // namespace orvanta::seminary
