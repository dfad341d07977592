#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search/text.hpp"

// The words of a question worth looking for, for searches that take what a person asks in their
// own words: common Spanish words left out, plurals cut to the stem a prefix search finds them
// by. Pure.
namespace orvanta::search {

// Whether a folded word (fold()) is a common word: Spanish articles, prepositions, pronouns and
// everyday verbs, the words that frame a question rather than name its subject ("explicame",
// "significa", "diferencia"), and a few English ones.
bool is_common_word(std::string_view folded);

// A plural cut to the stem a prefix search finds its singular by: a final "es" off words of more
// than five letters, otherwise a final "s" off words of more than four ("oraciones" gives
// "oracion", "pecados" gives "pecado"; "dios" and "tres" stay).
std::string plural_stem(std::string word);

inline constexpr std::size_t kMaxKeywords = 12;
inline constexpr std::size_t kMaxKeywordCharacters = 30;
// Together the keywords are a search within its length: a search of them is never refused.
static_assert(kMaxKeywords * (kMaxKeywordCharacters + 1) <= kMaxSearchCharacters);

// The folded words of a text worth searching for, stemmed (plural_stem()), without repeats, the
// first kMaxKeywords in order. Left out: common words and those of `also_common` (given folded),
// words of fewer than three letters or more than kMaxKeywordCharacters, and numbers.
std::vector<std::string> keywords(std::string_view text, std::span<const std::string_view> also_common = {});

// How many of the keywords some word of the text starts with.
std::size_t keywords_found(const std::vector<std::string>& keywords, std::string_view text);

}  // namespace orvanta::search
