/*
 * Reads the numbers in a path; chapter_of() adds an upper limit to positive_number().
 */
#include "scripture/rules.hpp"

#include <charconv>

namespace orvanta::scripture {

std::optional<int> positive_number(std::string_view digits) {
  int value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Refuses empty or overflowing input, and «3a», where parsing stops before the end; «-3» parses
  // but fails the sign check.
  if (ec != std::errc{} || end != digits.data() + digits.size() || value <= 0) return std::nullopt;
  return value;
}

std::optional<int> chapter_of(std::string_view digits, int chapters) {
  const auto chapter = positive_number(digits);
  if (!chapter || *chapter > chapters) return std::nullopt;
  return chapter;
}

}  // namespace orvanta::scripture
