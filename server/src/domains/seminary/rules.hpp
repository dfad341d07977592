/*
 * Sets the limits, accepted values, field groups and sentences that the seminary's checks work
 * with. A caller fills one of the field structs, passes it to its check and, when a sentence comes
 * back, answers with it instead of saving. Values that can be edited alone, such as a slug or a
 * passing score, have checks of their own. The sentences in `text` are for refusals that these
 * checks do not make, such as a missing record, a closed attempt or a spent quota.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The seminary's checks: each takes typed, trimmed values and returns the Spanish sentence of the
// first rule it breaks (a 400), or nullopt. The seminary's sentences are written without accents,
// like its screens.
namespace orvanta::seminary {

// Text limits count characters as character_count() does, except the slug, the video URL and the
// content, which are measured in bytes. Several sentences in rules.cpp repeat these numbers as
// digits, so both places must change together.
inline constexpr std::size_t kMaxTitleLength = 200;
inline constexpr std::size_t kMaxSlugLength = 100;
inline constexpr std::size_t kMaxCourseDescriptionLength = 5000;
inline constexpr std::size_t kMaxModuleDescriptionLength = 2000;
inline constexpr std::size_t kMaxLessonDescriptionLength = 5000;
// 200 * 1024 = 204800 bytes, the "200 KB" of its sentence.
inline constexpr std::size_t kMaxContentBytes = 200 * 1024;
inline constexpr std::size_t kMaxVideoUrlLength = 2000;
inline constexpr std::size_t kMaxQuizDescriptionLength = 2000;
inline constexpr std::size_t kMaxQuestionLength = 1000;
inline constexpr std::size_t kMaxOptions = 10;
inline constexpr std::size_t kMaxOptionLength = 500;
inline constexpr std::size_t kMaxExplanationLength = 2000;
inline constexpr std::size_t kMaxGivenAnswerLength = 2000;
inline constexpr std::size_t kMaxMessageLength = 4000;
// Ten hours; the smallest limit, 1 minute, is written in check_time_limit() itself.
inline constexpr std::int64_t kMaxTimeLimitMinutes = 600;

// The values of the enumerations, as stored and sent.
inline constexpr std::string_view kStatuses[] = {"draft", "published", "archived"};
// check_lesson() accepts exactly these, and its sentence names them, so a new type means editing
// both.
inline constexpr std::string_view kLessonTypes[] = {"video", "text", "quiz"};
inline constexpr std::string_view kVideoProviders[] = {"youtube", "spaces", "bunny"};
// check_question() does not read this list: it compares with the first two names itself and treats
// everything else as a short answer. A new type therefore needs a branch there as well.
inline constexpr std::string_view kQuestionTypes[] = {"multiple_choice", "true_false", "short_answer"};

// Has no slug: check_course() cannot judge one, so a course's slug must go through check_slug()
// separately.
struct CourseFields {
  std::string title;
  std::optional<std::string> description;  // none when blank
  std::string status;
};

struct ModuleFields {
  std::string title;
  std::optional<std::string> description;
  // Any whole number from 0 up; nothing here asks for it to be unique among its neighbours.
  std::int64_t sort_order = 0;
};

// The type and the video fields are checked independently: check_lesson() does not ask a "video"
// lesson for a provider, nor refuse one on a "text" lesson.
struct LessonFields {
  std::string title;
  std::optional<std::string> description;
  std::string type;
  std::optional<std::string> content;
  std::optional<std::string> video_provider;
  std::optional<std::string> video_url;  // only with the provider "youtube"
  std::int64_t sort_order = 0;
};

// The answer's meaning follows the type: the text of one of the options, "true" or "false", or the
// expected short answer.
struct QuestionFields {
  std::string type;  // the stored type: saving never changes it
  std::string question;
  std::vector<std::string> options;  // trimmed; only multiple choice keeps them
  std::string answer;
  std::optional<std::string> explanation;  // none when blank
  // A question whose points are never set is worth 1, the lowest value check_question() accepts;
  // the highest is 100.
  std::int64_t points = 1;
};

std::optional<std::string> check_course(const CourseFields& course);
// Also refuses the fixed segments of the seminary's addresses ("new", "ai").
std::optional<std::string> check_slug(std::string_view slug);
// Judges the module alone; it cannot tell whether the course it belongs to exists.
std::optional<std::string> check_module(const ModuleFields& module);
std::optional<std::string> check_lesson(const LessonFields& lesson);
std::optional<std::string> check_quiz_title(std::string_view title);
std::optional<std::string> check_quiz_description(std::string_view description);
std::optional<std::string> check_status(std::string_view status);
// Both ends are allowed: with 0, any percentage reaches the passing score.
std::optional<std::string> check_passing_score(std::int64_t score);
// Only for a limit that is set; 0 is refused rather than taken as "none".
std::optional<std::string> check_time_limit(std::int64_t minutes);
std::optional<std::string> check_question(const QuestionFields& question);
// Counts characters after trimming by the caller; a message of spaces alone would pass if sent
// untrimmed.
std::optional<std::string> check_message(std::string_view message);

// A conversation's title from its first question: on one line, cut with "..." past 80 characters.
std::string conversation_title(std::string_view question);

namespace text {
inline constexpr const char* course_not_found = "Curso no encontrado";
inline constexpr const char* module_not_found = "Modulo no encontrado";
inline constexpr const char* lesson_not_found = "Leccion no encontrada";
inline constexpr const char* quiz_not_found = "Cuestionario no encontrado";
inline constexpr const char* question_not_found = "Pregunta no encontrada";
inline constexpr const char* conversation_not_found = "Conversacion no encontrada";
inline constexpr const char* slug_taken = "Ya existe un curso con ese slug en esta organizacion";
inline constexpr const char* enrol_unpublished = "Solo puedes matricularte en cursos publicados";
// Spells out the two accepted filters, so it has to change along with them.
inline constexpr const char* bad_filter = "Los filtros validos son enrolled=true e instructor=me";
inline constexpr const char* publish_without_questions = "No puedes publicar un cuestionario sin preguntas";
inline constexpr const char* lesson_required = "Indica la leccion (lessonId)";
inline constexpr const char* time_over = "El tiempo para responder este cuestionario termino";
inline constexpr const char* attempt_closed =
    "Este intento ya fue enviado; abre el cuestionario de nuevo para intentarlo otra vez";
inline constexpr const char* answers_not_list = "Las respuestas deben ser una lista de {questionId, answer}";
// The 2000 repeats kMaxGivenAnswerLength; keep the two equal.
inline constexpr const char* answer_too_long = "Una respuesta no puede superar 2000 caracteres";
inline constexpr const char* unknown_question = "Una respuesta nombra una pregunta que no es de este cuestionario";
inline constexpr const char* repeated_question = "Cada pregunta se responde una sola vez";
inline constexpr const char* too_little_text =
    "El curso de esta leccion no tiene suficiente texto para generar un cuestionario";
// Sent with a 429 by reserve_assistant_use() when no use is left for the month.
inline constexpr const char* quota_reached = "La organizacion alcanzo su limite mensual de consultas IA";
// Replaces the provider's own message, which with_assistant_use() writes to the log while the
// client gets this sentence and a 502.
inline constexpr const char* provider_failed =
    "El asistente de IA no esta disponible en este momento, intentalo de nuevo mas tarde";
inline constexpr const char* options_not_list = "Las opciones deben ser una lista de textos";
inline constexpr const char* points_required = "Los puntos son requeridos";
}  // namespace text

}  // namespace orvanta::seminary
