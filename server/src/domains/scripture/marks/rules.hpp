#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The checks of a reader's study marks: each takes trimmed values and returns the Spanish sentence
// of the first rule it breaks (a 400), or nullopt.
namespace orvanta::scripture {

// The highlight colours, in the order of the swatches.
inline constexpr std::array<std::string_view, 5> kHighlightColors{"yellow", "green", "blue", "pink", "orange"};

inline constexpr std::size_t kMaxAnnotationLength = 5000;
inline constexpr std::size_t kMaxCollectionNameLength = 200;
inline constexpr std::size_t kMaxCollectionDescriptionLength = 2000;
inline constexpr std::size_t kMaxCollectionNoteLength = 2000;

struct CollectionFields {
  std::string name;
  std::optional<std::string> description;  // none when blank
};

std::optional<std::string> check_highlight_color(std::string_view color);
// Lengths count characters (code points), as the annotation editor does.
std::optional<std::string> check_annotation(std::string_view content);
std::optional<std::string> check_collection(const CollectionFields& fields);
std::optional<std::string> check_collection_note(const std::optional<std::string>& note);

namespace text {
inline constexpr const char* collection_not_found = "No encontramos esa colección";
inline constexpr const char* collection_verse_not_found = "No encontramos ese versículo en la colección";
}  // namespace text

}  // namespace orvanta::scripture
