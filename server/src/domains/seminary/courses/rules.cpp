/*
 * Checks the fields of courses, modules and lessons by value alone, without the database, so
 * whether a slug is already taken is settled elsewhere. The composite checks call the smaller ones
 * and stop at the first failure, so the order of the tests decides which sentence the user reads.
 */
#include "seminary/courses/rules.hpp"

#include <algorithm>

#include "core/text.hpp"

namespace orvanta::seminary {
namespace {

// Matches exactly, case included: "Draft" is not "draft". The array's length is deduced, so a
// value added to a list is accepted without changes here.
template <std::size_t N>
bool one_of(std::string_view value, const std::string_view (&values)[N]) {
  return std::find(std::begin(values), std::end(values), value) != std::end(values);
}

// An absent value passes. The limit counts characters, so an accented letter counts once although
// it takes two bytes.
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

std::optional<std::string> check_title(std::string_view title, const char* required) {
  if (title.empty()) return required;
  if (character_count(title) > kMaxTitleLength) return "El titulo no puede superar 200 caracteres";
  return std::nullopt;
}

std::optional<std::string> check_slug(std::string_view slug) {
  if (slug.empty()) return "El slug es requerido";
  // Bytes serve as characters here, since the next test admits only ASCII.
  if (slug.size() > kMaxSlugLength) return "El slug no puede superar 100 caracteres";
  const bool allowed = std::all_of(slug.begin(), slug.end(),
                                   [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
  // front() and back() need the slug to be non-empty, which the first test ensures. "curso-1"
  // passes; "-curso" and "curso--1" do not.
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

std::optional<std::string> check_module(const CourseModuleFields& module) {
  if (auto failure = check_title(module.title, "El titulo del modulo es requerido")) return failure;
  if (auto failure = check_length(module.description, kMaxModuleDescriptionLength,
                                  "La descripcion no puede superar 2000 caracteres"))
    return failure;
  // Zero is allowed, and positions are not compared with those of other modules.
  if (module.sort_order < 0) return "El orden debe ser un numero entero mayor o igual a 0";
  return std::nullopt;
}

std::optional<std::string> check_lesson(const LessonFields& lesson) {
  if (auto failure = check_title(lesson.title, "El titulo de la leccion es requerido")) return failure;
  if (auto failure = check_length(lesson.description, kMaxLessonDescriptionLength,
                                  "La descripcion no puede superar 5000 caracteres"))
    return failure;
  if (!one_of(lesson.type, kLessonTypes)) return "El tipo de leccion debe ser video, text o quiz";
  // Measured in bytes, unlike the description: 204800 at most, so accented text reaches the limit
  // with fewer characters.
  if (lesson.content && lesson.content->size() > kMaxContentBytes)
    return "El contenido de la leccion no puede superar 200 KB";
  if (lesson.video_provider && !one_of(*lesson.video_provider, kVideoProviders))
    return "El proveedor de video debe ser youtube, spaces o bunny";
  if (lesson.video_url) {
    // An absent provider also differs from "youtube", so a URL sent without a provider is refused.
    // The reverse passes: youtube without a URL.
    if (lesson.video_provider != "youtube") return "La URL del video solo se indica con el proveedor youtube";
    if (lesson.video_url->size() > kMaxVideoUrlLength) return "La URL del video no puede superar 2000 caracteres";
    if (!web_address(*lesson.video_url)) return "La URL de YouTube debe empezar con http:// o https://";
  }
  if (lesson.sort_order < 0) return "El orden debe ser un numero entero mayor o igual a 0";
  return std::nullopt;
}

}  // namespace orvanta::seminary
