#pragma once
#include <string>
#include <string_view>
#include <vector>

// Counting a term in verses, by the words the verse index holds (search::words): folded, so that
// «Señor» counts for «senor», and whole, so that «amor» does not count in «amores».
namespace orvanta::scripture {

// The folded words of a term in order, repeats kept: a phrase to find word after word.
std::vector<std::string> phrase_words(std::string_view term);

// How many times the phrase stands in the text, its words side by side; occurrences do not
// overlap. 0 for an empty phrase.
int occurrences(const std::vector<std::string>& phrase, std::string_view text);

}  // namespace orvanta::scripture
