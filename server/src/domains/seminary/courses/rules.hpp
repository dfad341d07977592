#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The seminary's checks of courses, their modules and lessons: each takes typed, trimmed values
// and returns the Spanish sentence of the first rule it breaks (a 400), or nullopt. The
// seminary's sentences are written without accents, like its screens. Titles and statuses are
// checked alike for quizzes.
namespace orvanta::seminary {

inline constexpr std::size_t kMaxTitleLength = 200;
inline constexpr std::size_t kMaxSlugLength = 100;
inline constexpr std::size_t kMaxCourseDescriptionLength = 5000;
inline constexpr std::size_t kMaxModuleDescriptionLength = 2000;
inline constexpr std::size_t kMaxLessonDescriptionLength = 5000;
inline constexpr std::size_t kMaxContentBytes = 200 * 1024;
inline constexpr std::size_t kMaxVideoUrlLength = 2000;

// The values of the enumerations, as stored and sent.
inline constexpr std::string_view kStatuses[] = {"draft", "published", "archived"};
inline constexpr std::string_view kLessonTypes[] = {"video", "text", "quiz"};
inline constexpr std::string_view kVideoProviders[] = {"youtube", "spaces", "bunny"};

struct CourseFields {
  std::string title;
  std::optional<std::string> description;  // none when blank
  std::string status;
};

struct CourseModuleFields {
  std::string title;
  std::optional<std::string> description;
  std::int64_t sort_order = 0;
};

struct LessonFields {
  std::string title;
  std::optional<std::string> description;
  std::string type;
  std::optional<std::string> content;
  std::optional<std::string> video_provider;
  std::optional<std::string> video_url;  // only with the provider "youtube"
  std::int64_t sort_order = 0;
};

// A title: `required` when empty, at most kMaxTitleLength characters.
std::optional<std::string> check_title(std::string_view title, const char* required);
// One of kStatuses.
std::optional<std::string> check_status(std::string_view status);

std::optional<std::string> check_course(const CourseFields& course);
// Also refuses the fixed segments of the seminary's addresses ("new", "ai").
std::optional<std::string> check_slug(std::string_view slug);
std::optional<std::string> check_module(const CourseModuleFields& module);
std::optional<std::string> check_lesson(const LessonFields& lesson);

namespace text {
inline constexpr const char* course_not_found = "Curso no encontrado";
inline constexpr const char* module_not_found = "Modulo no encontrado";
inline constexpr const char* lesson_not_found = "Leccion no encontrada";
inline constexpr const char* slug_taken = "Ya existe un curso con ese slug en esta organizacion";
inline constexpr const char* enrol_unpublished = "Solo puedes matricularte en cursos publicados";
inline constexpr const char* started_content =
    "Hay estudiantes que ya comenzaron este contenido; pide a un gestor o administrador que lo elimine";
inline constexpr const char* bad_filter = "Los filtros validos son enrolled=true e instructor=me";
}  // namespace text

}  // namespace orvanta::seminary
