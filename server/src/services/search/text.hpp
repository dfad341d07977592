#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

// The one folding rule of every search and list filter, and the words a text is searched by.
namespace orvanta::search {

// Lower case without accents: "Señor" and "SEÑOR" become "senor", "Æ" becomes "ae". Covers the
// Latin letters (with combining accents too), and lower-cases Greek and Cyrillic; everything
// else is kept as it is, and bytes that are not UTF-8 become U+FFFD, so the result is always
// valid UTF-8 for the database.
std::string fold(std::string_view text);

// The longest word kept: longer ones are cut, the same way in indexed text and in queries.
inline constexpr std::size_t kMaxWordCharacters = 200;

// The folded words of a text, joined by single spaces: what a full-text index stores. A word is
// a run of letters and digits; punctuation, symbols and spaces separate words ("jehová-jireh"
// gives "jehova jireh", "¡Señor!" gives "senor"). Both databases then see plain words, so they
// split them alike.
std::string words(std::string_view text);

// The longest text a search or a list filter accepts, in characters.
inline constexpr std::size_t kMaxSearchCharacters = 500;

// A search text past that length. Its text is the Spanish sentence to show; the routes that
// search answer it with a 400.
struct SearchTooLong : std::runtime_error {
  SearchTooLong();
};

// Throws SearchTooLong when the text is longer than kMaxSearchCharacters.
void check_search_length(std::string_view text);

}  // namespace orvanta::search
