#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scripture/public/books.hpp"

// Bible references written by people («Juan 3:16», «1 Co 13:4-7»), read by the same rules as the
// client's reader links (shared vectors in contract/vectors/bible-references.json): the typed
// book names and their short forms, one reference alone, and every reference inside free text.
namespace orvanta::scripture {

struct ParsedReference {
  const BookInfo* book;
  int chapter;                   // at least 1
  int verse_start;               // at least 1; 1 when the text names no verse
  std::optional<int> verse_end;  // not below verse_start
  bool verse_named = false;      // false: the text names the whole chapter («Salmos 23»)
};

struct ReferenceMatch {
  std::string match;  // the text found, exactly as written
  ParsedReference parsed;
  std::size_t start;  // byte offsets in the searched text; `end` exclusive
  std::size_t end;
};

// Lower case without accents (search::fold: «Éxodo» gives «exodo», «ñ» gives «n»), white space
// trimmed at both ends; inner white space is kept as written.
std::string normalize_book_key(std::string_view text);

// The book a normalised key names (one of the accepted typed names), or nullptr.
const BookInfo* book_by_key(std::string_view key);

// A whole reference such as «1 Juan 3:16-18»; nullopt for anything else, a book name that is
// not accepted, or a chapter or verse of 0. Chapters and verses are not checked against the book.
std::optional<ParsedReference> parse_reference(std::string_view text);

// Every reference in free text, in order. Candidates never overlap: one that names no book is
// dropped together with anything inside it («lee Juan 3:16» holds none), as the lesson player
// links them.
std::vector<ReferenceMatch> find_references(std::string_view text);

// The same, but a dropped candidate is read again from its second word: a question names a
// passage after a word of its own («¿Qué dice Juan 3:16?»).
std::vector<ReferenceMatch> find_references_in_question(std::string_view text);

// «Juan 3:16», «1 Juan 3:16-18», «Salmos 23»: how a passage is written in answers, with the
// book's name.
std::string reference_text(const ParsedReference& reference);

}  // namespace orvanta::scripture
