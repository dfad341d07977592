#pragma once
#include <optional>
#include <string_view>

namespace orvanta::scripture {

// Why a Bible call is refused.
namespace text {
inline constexpr const char* unknown_book = "No encontramos ese libro de la Biblia";
inline constexpr const char* unknown_chapter = "Ese capítulo no existe en este libro";
inline constexpr const char* unknown_verse = "Ese versículo no existe";
inline constexpr const char* unknown_version = "No encontramos esa versión de la Biblia";
inline constexpr const char* no_versions = "No hay ninguna versión de la Biblia instalada en el servidor";
inline constexpr const char* missing_parallel = "Indica las dos versiones de la lectura paralela (v1 y v2)";
inline constexpr const char* preparing = "Los textos bíblicos se están preparando, inténtalo de nuevo en un momento";
}  // namespace text

// A chapter or verse number of a path: a positive whole number written in digits.
std::optional<int> positive_number(std::string_view digits);

// The chapter a path names, when the book has that many chapters (`chapters`, 0 when the
// version lacks the book).
std::optional<int> chapter_of(std::string_view digits, int chapters);

}  // namespace orvanta::scripture
