/*
 * Checks a quiz's title, description, passing score and time limit one value at a time, and a
 * question as a whole, without storing or changing anything. Each check returns at the first rule
 * broken, so the order of its tests decides which sentence the client sees. check_question() goes
 * from the text to the rules of the question's type, then to the explanation and the points, which
 * are checked for every type.
 */
#include "seminary/quizzes/rules.hpp"

#include <set>

#include "core/text.hpp"

namespace orvanta::seminary {

std::optional<std::string> check_quiz_title(std::string_view title) {
  return check_title(title, "El titulo es requerido");
}

std::optional<std::string> check_quiz_description(std::string_view description) {
  if (character_count(description) > kMaxQuizDescriptionLength)
    return "La descripcion no puede superar 2000 caracteres";
  return std::nullopt;
}

std::optional<std::string> check_passing_score(std::int64_t score) {
  if (score < 0 || score > 100) return "El puntaje minimo para aprobar debe ser un numero entero entre 0 y 100";
  return std::nullopt;
}

std::optional<std::string> check_time_limit(std::int64_t minutes) {
  if (minutes < 1 || minutes > kMaxTimeLimitMinutes) return "El tiempo limite debe ser de 1 a 600 minutos, o ninguno";
  return std::nullopt;
}

std::optional<std::string> check_question(const QuestionFields& question) {
  if (question.question.empty()) return "El texto de la pregunta es requerido";
  if (character_count(question.question) > kMaxQuestionLength)
    return "El texto de la pregunta no puede superar 1000 caracteres";
  if (question.type == "multiple_choice") {
    if (question.options.size() < 2) return "Una pregunta de opcion multiple necesita al menos dos opciones";
    if (question.options.size() > kMaxOptions) return "Una pregunta puede tener como maximo 10 opciones";
    // Holds views of the option texts, not copies; they stay valid because `question` outlives the
    // set.
    std::set<std::string_view> seen;
    for (const auto& option : question.options) {
      if (option.empty()) return "Las opciones no pueden estar vacias";
      if (character_count(option) > kMaxOptionLength) return "Cada opcion puede tener como maximo 500 caracteres";
      if (!seen.insert(option).second) return "Las opciones no pueden repetirse";
    }
    // Needs the set filled by the loop above, and compares byte by byte: with the options "Roma"
    // and "Jerusalen", the answer "roma" is refused.
    if (!seen.contains(question.answer)) return "La respuesta correcta debe ser una de las opciones";
  } else if (question.type == "true_false") {
    if (question.answer != "true" && question.answer != "false")
      return "La respuesta de verdadero/falso debe ser \"true\" o \"false\"";
  } else {
    // Every type other than the two above is checked as a short answer, so a new type lands here
    // until it gets a branch of its own.
    if (question.answer.empty()) return "La respuesta correcta es requerida";
    if (character_count(question.answer) > kMaxOptionLength)
      return "La respuesta correcta puede tener como maximo 500 caracteres";
  }
  if (question.explanation && character_count(*question.explanation) > kMaxExplanationLength)
    return "La explicacion no puede superar 2000 caracteres";
  if (question.points < 1 || question.points > 100) return "Los puntos deben ser un numero entero entre 1 y 100";
  return std::nullopt;
}

}  // namespace orvanta::seminary
