#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Lesson content as the assistant and quiz generation read it: plain text in passages and
// sentences, and the words of a question worth looking for. Pure.
namespace orvanta::seminary {

// The text of lesson content written as HTML or Markdown: tags, entities and Markdown marks
// removed, paragraphs separated by a blank line.
std::string plain_text(std::string_view content);

// Plain text cut into passages of about one paragraph (long ones at sentence ends, short ones
// joined), each at most kMaxPassageCharacters long: the units the lesson search finds.
inline constexpr std::size_t kMaxPassageCharacters = 900;
std::vector<std::string> passages(std::string_view plain);

// The sentences of plain text, trimmed, in order.
std::vector<std::string> sentences(std::string_view plain);

// The folded words of a question worth searching for: common Spanish words, words of fewer than
// three letters or more than kMaxKeywordCharacters left out, plurals cut to their stem, without
// repeats, the first kMaxKeywords in order (together within a search's length).
inline constexpr std::size_t kMaxKeywords = 12;
inline constexpr std::size_t kMaxKeywordCharacters = 30;
std::vector<std::string> keywords(std::string_view question);

// How many of the keywords some word of the text starts with.
std::size_t keywords_found(const std::vector<std::string>& keywords, std::string_view text);

// Whether a folded word is one of the common words keywords() leaves out.
bool is_common_word(std::string_view folded);

}  // namespace orvanta::seminary
