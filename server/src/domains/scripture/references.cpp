/*
 * Recognises Bible references in typed text with one shape matcher and one table of accepted book
 * names. Text is first decoded to code points, because the shape is matched by character while
 * results are cut from the original bytes. scan() moves from left to right and hands each shape it
 * meets to parse_reference(), which matches it again, looks the book up by its folded name and
 * checks the numbers. The two find functions differ only in where scan() resumes after a candidate
 * that parse_reference() refuses.
 */
#include "scripture/public/references.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <map>

#include "core/text.hpp"
#include "search/text.hpp"

namespace orvanta::scripture {
namespace {

struct BookKeys {
  std::string_view book_id;
  // This list does not own its array. The array lives as long as kKeys because the entries are
  // brace-initialised in place; entries built in a function and copied in would point at a dead
  // array.
  std::initializer_list<std::string_view> keys;
};

// The typed names accepted for each book (191 keys). Abbreviations shown on the book tiles
// such as "Jr" or "1Tm" are deliberately not among them.
const std::array<BookKeys, 66> kKeys{{
    {"genesis", {"genesis", "gen", "gn"}},
    {"exodo", {"exodo", "ex"}},
    {"levitico", {"levitico", "lev", "lv"}},
    {"numeros", {"numeros", "num", "nm"}},
    {"deuteronomio", {"deuteronomio", "deut", "dt"}},
    {"josue", {"josue", "jos"}},
    {"jueces", {"jueces", "jue", "jc"}},
    {"rut", {"rut", "rt"}},
    {"1-samuel", {"1 samuel", "1samuel", "1 sam", "1sam", "1 s"}},
    {"2-samuel", {"2 samuel", "2samuel", "2 sam", "2sam", "2 s"}},
    {"1-reyes", {"1 reyes", "1reyes", "1 re", "1re"}},
    {"2-reyes", {"2 reyes", "2reyes", "2 re", "2re"}},
    {"1-cronicas", {"1 cronicas", "1cronicas", "1 cr", "1cr"}},
    {"2-cronicas", {"2 cronicas", "2cronicas", "2 cr", "2cr"}},
    {"esdras", {"esdras", "esd"}},
    {"nehemias", {"nehemias", "neh"}},
    {"ester", {"ester", "est"}},
    {"job", {"job"}},
    {"salmos", {"salmos", "salmo", "sal"}},
    {"proverbios", {"proverbios", "prov", "pr"}},
    {"eclesiastes", {"eclesiastes", "ecl", "ec"}},
    {"cantares", {"cantares", "cnt", "cantar"}},
    {"isaias", {"isaias", "is"}},
    {"jeremias", {"jeremias", "jer"}},
    {"lamentaciones", {"lamentaciones", "lam"}},
    {"ezequiel", {"ezequiel", "ez"}},
    {"daniel", {"daniel", "dn", "dan"}},
    {"oseas", {"oseas", "os"}},
    {"joel", {"joel", "jl"}},
    {"amos", {"amos", "am"}},
    {"abdias", {"abdias", "abd"}},
    {"jonas", {"jonas", "jon"}},
    {"miqueas", {"miqueas", "miq", "mi"}},
    {"nahum", {"nahum", "nah"}},
    {"habacuc", {"habacuc", "hab"}},
    {"sofonias", {"sofonias", "sof"}},
    {"hageo", {"hageo", "hag"}},
    {"zacarias", {"zacarias", "zac"}},
    {"malaquias", {"malaquias", "mal"}},
    {"mateo", {"mateo", "mt", "mat"}},
    {"marcos", {"marcos", "mc", "mr"}},
    {"lucas", {"lucas", "lc", "luc"}},
    {"juan", {"juan", "jn"}},
    {"hechos", {"hechos", "hch", "hec"}},
    {"romanos", {"romanos", "ro", "rom"}},
    {"1-corintios", {"1 corintios", "1corintios", "1 co", "1co", "1 cor"}},
    {"2-corintios", {"2 corintios", "2corintios", "2 co", "2co", "2 cor"}},
    {"galatas", {"galatas", "gal", "ga"}},
    {"efesios", {"efesios", "ef"}},
    {"filipenses", {"filipenses", "fil", "flp"}},
    {"colosenses", {"colosenses", "col"}},
    {"1-tesalonicenses", {"1 tesalonicenses", "1tesalonicenses", "1 ts", "1ts"}},
    {"2-tesalonicenses", {"2 tesalonicenses", "2tesalonicenses", "2 ts", "2ts"}},
    {"1-timoteo", {"1 timoteo", "1timoteo", "1 ti", "1ti", "1 tim"}},
    {"2-timoteo", {"2 timoteo", "2timoteo", "2 ti", "2ti", "2 tim"}},
    {"tito", {"tito", "tit"}},
    {"filemon", {"filemon", "flm"}},
    {"hebreos", {"hebreos", "heb", "he"}},
    {"santiago", {"santiago", "stg"}},
    {"1-pedro", {"1 pedro", "1pedro", "1 p", "1p"}},
    {"2-pedro", {"2 pedro", "2pedro", "2 p", "2p"}},
    {"1-juan", {"1 juan", "1juan", "1 jn", "1jn"}},
    {"2-juan", {"2 juan", "2juan", "2 jn", "2jn"}},
    {"3-juan", {"3 juan", "3juan", "3 jn", "3jn"}},
    {"judas", {"judas", "jud"}},
    {"apocalipsis", {"apocalipsis", "ap", "apoc"}},
}};

// Built on the first call and shared afterwards; the static is initialised once even with several
// threads. The keys must be spelled as normalize_book_key() gives them, lower case and without
// accents, or no lookup of a typed name would meet them.
const std::map<std::string_view, const BookInfo*>& book_keys() {
  static const auto keys = [] {
    std::map<std::string_view, const BookInfo*> map;
    for (const auto& entry : kKeys)
      for (const auto key : entry.keys) map.emplace(key, find_book_by_id(entry.book_id));
    return map;
  }();
  return keys;
}

// White space as the client's patterns and trim() know it.
bool is_white(char32_t c) {
  return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ' || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 ||
         c == 0xFEFF;
}

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The letters of a book name: the whole-reference parser takes a capital Ü, the finder does not.
bool is_parser_letter(char32_t c) {
  return is_ascii_letter(c) || c == U'á' || c == U'é' || c == U'í' || c == U'ó' || c == U'ú' || c == U'ñ' ||
         c == U'ü' || c == U'Á' || c == U'É' || c == U'Í' || c == U'Ó' || c == U'Ú' || c == U'Ñ' || c == U'Ü';
}
bool is_finder_letter(char32_t c) { return c != U'Ü' && is_parser_letter(c); }

// A text as code points with the byte offset of each (and of the end).
struct Decoded {
  std::vector<char32_t> codes;
  std::vector<std::size_t> offsets;
};

Decoded decode(std::string_view text) {
  Decoded decoded;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto [code, length] = decode_utf8(text, pos);
    decoded.codes.push_back(code);
    decoded.offsets.push_back(pos);
    pos += length;
  }
  decoded.offsets.push_back(text.size());
  return decoded;
}

// The shape both readers share: [digit [white]] word [white+ word] white+ chapter
// [":" verse [white* "-" white* verse]]. Returns the end of the longest shape starting at `at`
// (the group boundaries in `parts`), or nullopt. Every part is greedy and the only choices
// are the optional groups, so taking each one whenever it fits gives the longest shape.
struct Parts {
  // These are indices into the code points, not bytes, and each end is exclusive. For «1 Juan
  // 3:16-18» matched from 0, book_end is 6, the chapter 7 to 8, the verse 9 to 11, verse_end 12 to
  // 14 and end 14.
  std::size_t book_end;
  std::size_t chapter_start;
  std::size_t chapter_end;
  std::optional<std::pair<std::size_t, std::size_t>> verse;
  std::optional<std::pair<std::size_t, std::size_t>> verse_end;
  std::size_t end;
};

std::optional<Parts> match_shape(const std::vector<char32_t>& c, std::size_t at, bool (*letter)(char32_t)) {
  const std::size_t n = c.size();
  std::size_t i = at;
  const auto skip = [&](std::size_t from, auto predicate) {
    while (from < n && predicate(c[from])) ++from;
    return from;
  };
  // At most one leading digit belongs to the name. «12 Juan 3» has no shape at 0, since a second
  // digit stands where the word should begin, but it has one at 1, so the finder reads «2 Juan 3»
  // there.
  if (i < n && is_digit(c[i])) i = skip(i + 1, is_white);
  const std::size_t word_end = skip(i, letter);
  if (word_end == i) return std::nullopt;
  i = word_end;
  // A second word, when white space and letters follow.
  if (const std::size_t gap = skip(i, is_white); gap > i) {
    // Taken only if letters follow the gap: in «Juan 3» the gap leads to a digit, so the name ends
    // after «Juan» and the gap is left to separate the chapter.
    if (const std::size_t second = skip(gap, letter); second > gap) i = second;
  }
  Parts parts{};
  parts.book_end = i;
  const std::size_t gap = skip(i, is_white);
  if (gap == i) return std::nullopt;
  parts.chapter_start = gap;
  parts.chapter_end = skip(gap, is_digit);
  if (parts.chapter_end == gap) return std::nullopt;
  parts.end = parts.chapter_end;
  if (parts.end < n && c[parts.end] == ':') {
    const std::size_t verse_end = skip(parts.end + 1, is_digit);
    // A colon without digits is not taken: «Juan 3:» ends after the 3. The finder then reports
    // «Juan 3», while parse_reference() refuses the text because the colon is left over.
    if (verse_end > parts.end + 1) {
      parts.verse = {parts.end + 1, verse_end};
      parts.end = verse_end;
      const std::size_t dash = skip(verse_end, is_white);
      if (dash < n && c[dash] == '-') {
        const std::size_t last_start = skip(dash + 1, is_white);
        const std::size_t last_end = skip(last_start, is_digit);
        // The end moves past the dash only when digits follow, so «Juan 3:16 - y» still ends after
        // 16.
        if (last_end > last_start) {
          parts.verse_end = {last_start, last_end};
          parts.end = last_end;
        }
      }
    }
  }
  return parts;
}

// The value of a run of digits, held at INT_MAX for numbers no chapter or verse reaches.
int number_of(const std::vector<char32_t>& c, std::size_t start, std::size_t end) {
  long long value = 0;
  // Capping at every digit keeps the next multiplication within long long however long the run is:
  // «99999999999» stays at 2147483647.
  for (std::size_t i = start; i < end; ++i) value = std::min<long long>(value * 10 + (c[i] - '0'), INT_MAX);
  return static_cast<int>(value);
}

// Takes code point indices and cuts the original bytes. `to` may equal the number of code points,
// since the offsets hold one entry more. In «Éxodo 3» the range 0 to 5 gives bytes 0 to 6, as É
// takes two bytes.
std::string slice(std::string_view text, const Decoded& d, std::size_t from, std::size_t to) {
  return std::string(text.substr(d.offsets[from], d.offsets[to] - d.offsets[from]));
}

}  // namespace

std::string normalize_book_key(std::string_view text) {
  const std::string key = search::fold(text);
  // Decoded after folding, since the offsets must belong to the folded key, whose bytes can differ
  // in length from those of the text.
  const Decoded d = decode(key);
  std::size_t first = 0;
  std::size_t last = d.codes.size();
  while (first < last && is_white(d.codes[first])) ++first;
  while (last > first && is_white(d.codes[last - 1])) --last;
  return slice(key, d, first, last);
}

const BookInfo* book_by_key(std::string_view key) {
  const auto& keys = book_keys();
  const auto it = keys.find(key);
  return it == keys.end() ? nullptr : it->second;
}

std::optional<ParsedReference> parse_reference(std::string_view text) {
  const Decoded d = decode(text);
  std::size_t first = 0;
  std::size_t last = d.codes.size();
  while (first < last && is_white(d.codes[first])) ++first;
  while (last > first && is_white(d.codes[last - 1])) --last;
  const std::vector<char32_t> codes(d.codes.begin() + static_cast<std::ptrdiff_t>(first),
                                    d.codes.begin() + static_cast<std::ptrdiff_t>(last));
  const auto parts = match_shape(codes, 0, is_parser_letter);
  // The shape must reach the last code point, so «Juan 3:16 y» is refused although it starts with
  // a reference.
  if (!parts || parts->end != codes.size()) return std::nullopt;

  // The shape was matched on the trimmed code points, so `first` is added back to index the
  // untrimmed text.
  const auto* book = book_by_key(normalize_book_key(slice(text, d, first, first + parts->book_end)));
  if (!book) return std::nullopt;
  ParsedReference reference{book, number_of(codes, parts->chapter_start, parts->chapter_end), 1, std::nullopt,
                            parts->verse.has_value()};
  if (parts->verse) reference.verse_start = number_of(codes, parts->verse->first, parts->verse->second);
  if (reference.chapter < 1 || reference.verse_start < 1) return std::nullopt;
  if (parts->verse_end) {
    reference.verse_end = number_of(codes, parts->verse_end->first, parts->verse_end->second);
    // «Juan 3:16-2» is refused whole, not cut down to 3:16; equal ends such as 16-16 pass.
    if (*reference.verse_end < reference.verse_start) return std::nullopt;
  }
  return reference;
}

namespace {

// With `retry_inside`, «dice Juan 3:16» is refused because «dice Juan» is no book, `at` moves to
// the space, and a later round finds «Juan 3:16». A shape begins with a digit or a letter, never
// white space, so each retry moves forward and the loop ends. Without it, the search resumes after
// the refused candidate.
std::vector<ReferenceMatch> scan(std::string_view text, bool retry_inside) {
  const Decoded d = decode(text);
  std::vector<ReferenceMatch> found;
  for (std::size_t at = 0; at < d.codes.size();) {
    const auto parts = match_shape(d.codes, at, is_finder_letter);
    if (!parts) {
      ++at;
      continue;
    }
    std::string candidate = slice(text, d, at, parts->end);
    // The candidate starts with a digit or letter and ends with a digit, so the trimming in
    // parse_reference() takes nothing off and the offsets recorded below fit the text it accepted.
    if (auto parsed = parse_reference(candidate)) {
      found.push_back({std::move(candidate), *parsed, d.offsets[at], d.offsets[parts->end]});
      at = parts->end;
    } else if (retry_inside) {
      while (at < parts->book_end && !is_white(d.codes[at])) ++at;  // past the first word
    } else {
      at = parts->end;
    }
  }
  return found;
}

}  // namespace

std::vector<ReferenceMatch> find_references(std::string_view text) { return scan(text, false); }

std::vector<ReferenceMatch> find_references_in_question(std::string_view text) { return scan(text, true); }

std::string reference_text(const ParsedReference& reference) {
  std::string text = std::string(reference.book->name) + " " + std::to_string(reference.chapter);
  if (!reference.verse_named) return text;
  text += ":" + std::to_string(reference.verse_start);
  // An end equal to the start is left out, so «Juan 3:16-16» is written «Juan 3:16».
  if (reference.verse_end && *reference.verse_end != reference.verse_start)
    text += "-" + std::to_string(*reference.verse_end);
  return text;
}

}  // namespace orvanta::scripture
