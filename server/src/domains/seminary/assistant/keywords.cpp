/*
 * Adds the seminary's own words to the shared list of common words, both for a question's keywords
 * and for the words a quiz may ask for.
 */
#include "seminary/assistant/keywords.hpp"

#include <algorithm>

#include "search/keywords.hpp"

namespace orvanta::seminary {

std::vector<std::string> question_keywords(std::string_view question) {
  return search::keywords(question, kSeminaryWords);
}

bool is_common_seminary_word(std::string_view folded) {
  return search::is_common_word(folded) || std::ranges::find(kSeminaryWords, folded) != kSeminaryWords.end();
}

}  // namespace orvanta::seminary
