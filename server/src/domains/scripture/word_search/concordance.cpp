/*
 * Counts a phrase by comparing lists of words, not characters; term and text both go through
 * phrase_words(), so they are folded and split alike.
 */
#include "scripture/word_search/concordance.hpp"

#include <algorithm>

#include "search/text.hpp"

namespace orvanta::scripture {

std::vector<std::string> phrase_words(std::string_view term) {
  std::vector<std::string> phrase;
  const std::string all = search::words(term);
  for (std::size_t start = 0; start < all.size();) {
    // After the last word find() gives npos; the cap at the size makes the next start end the
    // loop.
    const std::size_t end = std::min(all.find(' ', start), all.size());
    phrase.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return phrase;
}

int occurrences(const std::vector<std::string>& phrase, std::string_view text) {
  if (phrase.empty()) return 0;
  const auto words = phrase_words(text);
  int count = 0;
  for (std::size_t i = 0; i + phrase.size() <= words.size();) {
    if (std::equal(phrase.begin(), phrase.end(), words.begin() + static_cast<std::ptrdiff_t>(i))) {
      ++count;
      // Jumps past the whole match: «santo santo» counts once in «santo santo santo».
      i += phrase.size();
    } else {
      ++i;
    }
  }
  return count;
}

}  // namespace orvanta::scripture
