/*
 * Judges the fields of courses, modules, lessons, quizzes and chat messages, and shortens a first
 * question into a conversation title. The helpers at the top carry the rules that several checks
 * share and take the sentence to return where it differs. Each check stops at the first failure,
 * so the order of its tests decides which sentence is shown. Nothing here reads the database:
 * whether a slug is taken, for instance, has to be found out elsewhere.
 */
#include "seminary/rules.hpp"

#include <algorithm>
#include <set>

#include "core/text.hpp"

namespace orvanta::seminary {
namespace {

// Takes the array by reference so that its size N is deduced: a value added to one of the lists in
// rules.hpp is accepted without a change here.
template <std::size_t N>
bool one_of(std::string_view value, const std::string_view (&values)[N]) {
  return std::find(std::begin(values), std::end(values), value) != std::end(values);
}

// `required` is the sentence for an empty title, which differs between courses, modules and
// lessons; the one for a title that is too long is the same for all.
std::optional<std::string> check_title(std::string_view title, const char* required) {
  if (title.empty()) return required;
  if (character_count(title) > kMaxTitleLength) return "El titulo no puede superar 200 caracteres";
  return std::nullopt;
}

// An absent value passes, and so does one of exactly `limit` characters.
std::optional<std::string> check_length(const std::optional<std::string>& value, std::size_t limit,
                                        const char* sentence) {
  if (value && character_count(*value) > limit) return sentence;
  return std::nullopt;
}

// An address of the web: http:// or https://, a host, no spaces.
bool web_address(std::string_view url) {
  std::string_view rest;
  if (url.starts_with("https://"))
    rest = url.substr(8);
  else if (url.starts_with("http://"))
    rest = url.substr(7);
  else
    return false;
  return !rest.empty() && rest.find_first_of("/?#") != 0 && std::none_of(url.begin(), url.end(), [](char c) {
    return is_space(c) || static_cast<unsigned char>(c) < 0x20;
  });
}

}  // namespace

// The empty slug is refused first because front() and back() below need at least one character.
// Length is taken in bytes, which equal characters for any slug that passes, since only ASCII is
// allowed.
std::optional<std::string> check_slug(std::string_view slug) {
  if (slug.empty()) return "El slug es requerido";
  if (slug.size() > kMaxSlugLength) return "El slug no puede superar 100 caracteres";
  const bool allowed = std::all_of(slug.begin(), slug.end(),
                                   [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
  // Hyphens may only stand singly between other characters: "fe-y-vida" passes, while "-fe", "fe-"
  // and "fe--vida" are refused.
  if (!allowed || slug.front() == '-' || slug.back() == '-' || slug.find("--") != std::string_view::npos)
    return "El slug solo puede tener letras minusculas sin acentos, numeros y guiones simples entre ellos";
  // Fixed segments of the seminary's addresses: a course there could never be opened.
  if (slug == "new" || slug == "ai") return "Ese slug esta reservado, elige otro";
  return std::nullopt;
}

std::optional<std::string> check_status(std::string_view status) {
  if (!one_of(status, kStatuses)) return "El estado debe ser draft, published o archived";
  return std::nullopt;
}

std::optional<std::string> check_course(const CourseFields& course) {
  if (auto failure = check_title(course.title, "El titulo es requerido")) return failure;
  if (auto failure = check_length(course.description, kMaxCourseDescriptionLength,
                                  "La descripcion no puede superar 5000 caracteres"))
    return failure;
  return check_status(course.status);
}

std::optional<std::string> check_module(const ModuleFields& module) {
  if (auto failure = check_title(module.title, "El titulo del modulo es requerido")) return failure;
  if (auto failure = check_length(module.description, kMaxModuleDescriptionLength,
                                  "La descripcion no puede superar 2000 caracteres"))
    return failure;
  if (module.sort_order < 0) return "El orden debe ser un numero entero mayor o igual a 0";
  return std::nullopt;
}

std::optional<std::string> check_lesson(const LessonFields& lesson) {
  if (auto failure = check_title(lesson.title, "El titulo de la leccion es requerido")) return failure;
  if (auto failure = check_length(lesson.description, kMaxLessonDescriptionLength,
                                  "La descripcion no puede superar 5000 caracteres"))
    return failure;
  if (!one_of(lesson.type, kLessonTypes)) return "El tipo de leccion debe ser video, text o quiz";
  // Measured in bytes, unlike the titles and descriptions: the limit is 204800, and an accented
  // letter in UTF-8 takes two of them.
  if (lesson.content && lesson.content->size() > kMaxContentBytes)
    return "El contenido de la leccion no puede superar 200 KB";
  if (lesson.video_provider && !one_of(*lesson.video_provider, kVideoProviders))
    return "El proveedor de video debe ser youtube, spaces o bunny";
  if (lesson.video_url) {
    // An optional without a value also differs from "youtube", so a URL sent with no provider is
    // refused here too. The reverse is allowed: the provider "youtube" without a URL passes.
    if (lesson.video_provider != "youtube") return "La URL del video solo se indica con el proveedor youtube";
    if (lesson.video_url->size() > kMaxVideoUrlLength) return "La URL del video no puede superar 2000 caracteres";
    if (!web_address(*lesson.video_url)) return "La URL de YouTube debe empezar con http:// o https://";
  }
  if (lesson.sort_order < 0) return "El orden debe ser un numero entero mayor o igual a 0";
  return std::nullopt;
}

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

// A quiz without a limit must skip this check, since no number stands for "none".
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
    // Views into the options, which `question` keeps alive; insert() reports a repeated text
    // through its second member.
    std::set<std::string_view> seen;
    for (const auto& option : question.options) {
      if (option.empty()) return "Las opciones no pueden estar vacias";
      if (character_count(option) > kMaxOptionLength) return "Cada opcion puede tener como maximo 500 caracteres";
      if (!seen.insert(option).second) return "Las opciones no pueden repetirse";
    }
    // Looks the answer up among the options just collected, so it has to follow the loop. The text
    // must match exactly, capitals and accents included.
    if (!seen.contains(question.answer)) return "La respuesta correcta debe ser una de las opciones";
  } else if (question.type == "true_false") {
    // The answer is kept as text, and only these two lower case spellings pass: "True" or "1" is
    // refused.
    if (question.answer != "true" && question.answer != "false")
      return "La respuesta de verdadero/falso debe ser \"true\" o \"false\"";
  } else {
    // Any type but the two above is held to these rules; the name of the type is not itself
    // checked here.
    if (question.answer.empty()) return "La respuesta correcta es requerida";
    if (character_count(question.answer) > kMaxOptionLength)
      return "La respuesta correcta puede tener como maximo 500 caracteres";
  }
  if (auto failure =
          check_length(question.explanation, kMaxExplanationLength, "La explicacion no puede superar 2000 caracteres"))
    return failure;
  if (question.points < 1 || question.points > 100) return "Los puntos deben ser un numero entero entre 1 y 100";
  return std::nullopt;
}

std::optional<std::string> check_message(std::string_view message) {
  if (message.empty()) return "El mensaje es requerido";
  if (character_count(message) > kMaxMessageLength) return "El mensaje no puede superar 4000 caracteres";
  return std::nullopt;
}

// Works in two steps: white space, line breaks included, is folded to single spaces, then a line
// that is too long is cut. An empty or blank question gives an empty title.
std::string conversation_title(std::string_view question) {
  constexpr std::size_t kMaxTitleCharacters = 80;
  std::string line;
  bool space = false;
  for (const char c : question) {
    if (is_space(c)) {
      // Stays false until something visible is written, which drops leading space; a gap at the
      // end is never written out.
      space = !line.empty();
      continue;
    }
    if (space) line += ' ';
    space = false;
    line += c;
  }
  if (character_count(line) <= kMaxTitleCharacters) return line;
  // Cut at a character boundary, then at the last word that fits.
  std::size_t bytes = 0;
  // Stops at 77 characters to leave room for the three dots, so the title never passes 80. It
  // moves on by the length of each decoded character, so a letter of several bytes is not split.
  for (std::size_t count = 0; bytes < line.size() && count < kMaxTitleCharacters - 3; ++count)
    bytes += decode_utf8(line, bytes).second;
  std::string cut = line.substr(0, bytes);
  // Goes back to the last space only when it lies in the second half of the cut. With 77 ASCII
  // characters the half is 38: a space at 70 leaves 70 characters and the dots, while one at 20 is
  // ignored and the long word is cut, or little of the title would remain.
  if (const auto last_space = cut.rfind(' '); last_space != std::string::npos && last_space > bytes / 2)
    cut.resize(last_space);
  return cut + "...";
}

}  // namespace orvanta::seminary
