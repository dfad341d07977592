/*
 * Splits plain text into search passages in two layers: passages() walks the paragraphs,
 * sentences() cuts each into sentences, and these are packed in order into pieces. Lengths are
 * counted in characters, not bytes.
 */
#include "seminary/courses/lesson_text.hpp"

#include <algorithm>

#include "core/text.hpp"

namespace orvanta::seminary {
namespace {

bool ends_sentence(char c) { return c == '.' || c == '!' || c == '?'; }

}  // namespace

std::vector<std::string> sentences(std::string_view plain) {
  std::vector<std::string> found;
  std::string current;
  const auto finish = [&] {
    if (auto sentence = trimmed(current); !sentence.empty()) found.push_back(std::move(sentence));
    current.clear();
  };
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const char c = plain[i];
    // A lone line break is a soft wrap and becomes a space; two in a row end the sentence even
    // without punctuation, as after a heading.
    if (c == '\n') {
      if (i + 1 < plain.size() && plain[i + 1] == '\n')
        finish();
      else
        current += ' ';
      continue;
    }
    current += c;
    // A sentence ends at . ! ? followed by white space, closing quotes and brackets included.
    if (ends_sentence(c)) {
      // "3.5" stays whole because no white space follows the point, and "Wait..." ends once, at
      // its last point.
      std::size_t next = i + 1;
      while (next < plain.size() && (plain[next] == '"' || plain[next] == ')')) current += plain[next++];
      if (plain.substr(next).starts_with("»")) current += "»", next += std::string_view("»").size();
      if (next >= plain.size() || is_space(plain[next])) finish();
      i = next - 1;
    }
  }
  finish();
  return found;
}

std::vector<std::string> passages(std::string_view plain) {
  std::vector<std::string> result;
  std::string current;
  const auto flush = [&] {
    if (!current.empty()) result.push_back(std::move(current));
    current.clear();
  };
  // The 1 is the joining space: 500 characters plus a piece of 399 make exactly 900 and stay
  // together, while a piece of 400 starts a new passage.
  const auto add = [&](const std::string& piece) {
    if (!current.empty() && character_count(current) + 1 + character_count(piece) > kMaxPassageCharacters) flush();
    if (!current.empty()) current += ' ';
    current += piece;
  };
  constexpr std::size_t kShortParagraph = 200;
  for (std::size_t start = 0; start < plain.size();) {
    const auto end = std::min(plain.find("\n\n", start), plain.size());
    const auto paragraph = plain.substr(start, end - start);
    // A paragraph starts a passage of its own unless the one being built is still short.
    if (character_count(current) >= kShortParagraph) flush();
    for (const auto& sentence : sentences(paragraph)) {
      if (character_count(sentence) <= kMaxPassageCharacters) {
        add(sentence);
        continue;
      }
      // A sentence longer than a passage: cut at spaces.
      std::string rest = sentence;
      while (!rest.empty()) {
        std::size_t bytes = 0;
        for (std::size_t count = 0; bytes < rest.size() && count < kMaxPassageCharacters; ++count)
          bytes += decode_utf8(rest, bytes).second;
        // The count above steps by whole UTF-8 characters, so a cut without any space still falls
        // between characters.
        if (bytes < rest.size())
          if (const auto space = rest.rfind(' ', bytes); space != std::string::npos && space > 0) bytes = space;
        add(trimmed(rest.substr(0, bytes)));
        rest = trimmed(rest.substr(bytes));
      }
    }
    start = end + 2;
  }
  flush();
  return result;
}

}  // namespace orvanta::seminary
