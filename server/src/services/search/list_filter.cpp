/*
 * Makes the LIKE pattern and the condition it is bound to; they belong together, as the pattern's
 * backslashes rely on the condition's ESCAPE clause.
 */
#include "search/list_filter.hpp"

#include "core/text.hpp"
#include "search/text.hpp"

namespace orvanta::search {

std::optional<std::string> contains_pattern(std::string_view text) {
  check_search_length(text);
  const std::string folded = fold(trimmed(text));
  if (folded.empty()) return std::nullopt;
  std::string pattern = "%";
  for (const char c : folded) {
    // A typed "50%" becomes "%50\%%", where only the outer signs are wildcards.
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

std::string contains_sql(std::string_view column, int parameter) {
  // Both databases read '\' as the one backslash character here.
  return std::string(column) + " LIKE $" + std::to_string(parameter) + " ESCAPE '\\'";
}

}  // namespace orvanta::search
