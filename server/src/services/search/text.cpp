#include "search/text.hpp"

#include <array>
#include <cstdint>

#include "core/text.hpp"

namespace orvanta::search {
namespace {

// U+00C0 … U+00FF without their accents, lower case; empty for × and ÷, which stay.
constexpr std::array<std::string_view, 64> kLatin1{
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",   // À … Ï
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "ss",  // Ð … ß
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",   // à … ï
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y",   // ð … ÿ
};

// U+0100 … U+017F (Latin Extended-A) without their accents, lower case.
constexpr std::array<std::string_view, 128> kLatinExtendedA{
    "a", "a", "a",  "a",  "a", "a", "c", "c", "c", "c", "c", "c", "c", "c", "d", "d",  // Ā … ď
    "d", "d", "e",  "e",  "e", "e", "e", "e", "e", "e", "e", "e", "g", "g", "g", "g",  // Đ … ğ
    "g", "g", "g",  "g",  "h", "h", "h", "h", "i", "i", "i", "i", "i", "i", "i", "i",  // Ġ … į
    "i", "i", "ij", "ij", "j", "j", "k", "k", "k", "l", "l", "l", "l", "l", "l", "l",  // İ … Ŀ
    "l", "l", "l",  "n",  "n", "n", "n", "n", "n", "n", "n", "n", "o", "o", "o", "o",  // ŀ … ŏ
    "o", "o", "oe", "oe", "r", "r", "r", "r", "r", "r", "s", "s", "s", "s", "s", "s",  // Ő … ş
    "s", "s", "t",  "t",  "t", "t", "t", "t", "u", "u", "u", "u", "u", "u", "u", "u",  // Š … ů
    "u", "u", "u",  "u",  "w", "w", "y", "y", "y", "z", "z", "z", "z", "z", "z", "s",  // Ű … ſ
};

bool is_combining_mark(char32_t c) { return c >= 0x0300 && c <= 0x036F; }

// Appends the folded form of one code point.
void fold_into(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  } else if (c == 0xAA) {
    out += 'a';  // ª
  } else if (c == 0xBA) {
    out += 'o';  // º
  } else if (c == 0xAD || is_combining_mark(c)) {
    // soft hyphen and accents written apart from their letter: dropped
  } else if (c >= 0xC0 && c <= 0xFF && !kLatin1[c - 0xC0].empty()) {
    out += kLatin1[c - 0xC0];
  } else if (c >= 0x100 && c <= 0x17F) {
    out += kLatinExtendedA[c - 0x100];
  } else if ((c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) {
    append_utf8(out, c + 0x20);  // Greek and Cyrillic capitals
  } else if (c >= 0x400 && c <= 0x40F) {
    append_utf8(out, c + 0x50);  // Ѐ … Џ
  } else {
    append_utf8(out, c);
  }
}

// Code points that separate words, besides ASCII punctuation and spaces: Latin-1 punctuation
// and symbols (¡ ¿ « » ·, × ÷), modifier letters and combining marks, general punctuation,
// symbols and arrows, CJK punctuation, private use, variation selectors and small forms,
// specials, emoji.
bool separates_words(char32_t c) {
  if (c < 0x80) return !((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
  struct Range {
    char32_t first, last;
  };
  constexpr std::array<Range, 11> kSeparators{{{0x80, 0xBF},
                                               {0xD7, 0xD7},
                                               {0xF7, 0xF7},
                                               {0x2B0, 0x36F},
                                               {0x2000, 0x2BFF},
                                               {0x2E00, 0x2E7F},
                                               {0x3000, 0x303F},
                                               {0xE000, 0xF8FF},
                                               {0xFE00, 0xFE6F},
                                               {0xFEFF, 0xFEFF},
                                               {0xFFF0, 0xFFFF}}};
  if (c >= 0x1F000 && c <= 0x1FFFF) return true;
  for (const auto& range : kSeparators)
    if (c >= range.first && c <= range.last) return true;
  return false;
}

}  // namespace

std::string fold(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const auto [code, length] = decode_utf8(text, pos);
    fold_into(code, out);
    pos += length;
  }
  return out;
}

std::string words(std::string_view text) {
  const std::string folded = fold(text);
  std::string out;
  std::size_t word_characters = 0;  // of the word being written
  for (std::size_t pos = 0; pos < folded.size();) {
    const auto [code, length] = decode_utf8(folded, pos);
    if (separates_words(code)) {
      word_characters = 0;
    } else if (word_characters < kMaxWordCharacters) {
      if (word_characters == 0 && !out.empty()) out += ' ';
      out.append(folded, pos, length);
      ++word_characters;
    }
    pos += length;
  }
  return out;
}

SearchTooLong::SearchTooLong()
    : std::runtime_error("La búsqueda no puede tener más de " + std::to_string(kMaxSearchCharacters) + " caracteres") {}

void check_search_length(std::string_view text) {
  if (character_count(text) > kMaxSearchCharacters) throw SearchTooLong();
}

}  // namespace orvanta::search
