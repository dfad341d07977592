/*
 * Tests the values of a reader's marks against the fixed colour list and length limits, without
 * touching the database or keeping any state. Presence is tested before length, and an optional
 * value that is absent passes.
 */
#include "scripture/marks/rules.hpp"

#include <algorithm>

#include "core/text.hpp"

namespace orvanta::scripture {

// The match is exact, so "Yellow" is refused. The CHECK on bible_highlights.color repeats the same
// five names, so a new colour has to be added there too.
std::optional<std::string> check_highlight_color(std::string_view color) {
  if (std::ranges::find(kHighlightColors, color) == kHighlightColors.end())
    return "El color debe ser yellow, green, blue, pink u orange";
  return std::nullopt;
}

std::optional<std::string> check_annotation(std::string_view content) {
  if (content.empty()) return "La anotación no puede estar vacía";
  // The limit itself is allowed: 5000 characters pass and 5001 fail. An accented letter stored as
  // two bytes still counts once.
  if (character_count(content) > kMaxAnnotationLength) return "La anotación no puede superar 5000 caracteres";
  return std::nullopt;
}

std::optional<std::string> check_collection(const CollectionFields& fields) {
  if (fields.name.empty()) return "El nombre de la colección es requerido";
  if (character_count(fields.name) > kMaxCollectionNameLength) return "El nombre no puede superar 200 caracteres";
  if (fields.description && character_count(*fields.description) > kMaxCollectionDescriptionLength)
    return "La descripción no puede superar 2000 caracteres";
  return std::nullopt;
}

std::optional<std::string> check_collection_note(const std::optional<std::string>& note) {
  if (note && character_count(*note) > kMaxCollectionNoteLength) return "La nota no puede superar 2000 caracteres";
  return std::nullopt;
}

}  // namespace orvanta::scripture
