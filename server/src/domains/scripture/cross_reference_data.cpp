/*
 * Turns the text of a script into a flat list of verse-to-verse links. The first object literal is
 * cut out and rewritten as JSON, Boost.JSON parses it, and the result is walked by book, chapter,
 * verse and reference. Single entries that do not fit are skipped, while a table that is missing,
 * cut off, unreadable or without one usable link raises CrossReferenceDataError, which the
 * importer logs before carrying on.
 */
#include "scripture/cross_reference_data.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <cctype>
#include <charconv>
#include <optional>
#include <string>

#include "scripture/public/books.hpp"

namespace orvanta::scripture {
namespace {

bool is_identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$'; }

// The first object literal of the script as JSON: bare property names get quotes. Inside
// the table everything else is already JSON (strings and arrays).
std::string object_literal_as_json(std::string_view script) {
  // Whatever precedes the first brace is dropped, so x={gen:[["1"]]}; comes out as
  // {"gen":[["1"]]}.
  const std::size_t open = script.find('{');
  if (open == std::string_view::npos) throw CrossReferenceDataError("no se encontró la tabla de referencias");
  std::string json;
  json.reserve(script.size() - open);
  int depth = 0;
  for (std::size_t i = open; i < script.size(); ++i) {
    const char c = script[i];
    // Strings are copied whole, so braces, colons and words inside them are neither counted nor
    // quoted. A backslash skips the next character too, which keeps an escaped quote from ending
    // the string.
    if (c == '"') {
      const std::size_t start = i++;
      while (i < script.size() && script[i] != '"') i += script[i] == '\\' ? 2 : 1;
      // A string that never closes leaves the loop and ends in the error for an incomplete table.
      if (i >= script.size()) break;
      json.append(script.substr(start, i - start + 1));
    } else if (is_identifier_char(c)) {
      std::size_t end = i;
      while (end < script.size() && is_identifier_char(script[end])) ++end;
      std::size_t after = end;
      while (after < script.size() && std::isspace(static_cast<unsigned char>(script[after])) != 0) ++after;
      const std::string_view word = script.substr(i, end - i);
      // Only a word followed by a colon, with or without spaces between, is a property name;
      // numbers, true and null pass through unquoted.
      if (after < script.size() && script[after] == ':') {
        json += '"';
        json.append(word);
        json += '"';
      } else {
        json.append(word);
      }
      // The loop adds one itself, so this continues right after the word.
      i = end - 1;
    } else {
      // Braces and brackets share one counter; it returns to 0 at the bracket closing the table,
      // and the rest of the script is ignored.
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') --depth;
      json += c;
      if (depth == 0) return json;
    }
  }
  throw CrossReferenceDataError("la tabla de referencias está incompleta");
}

struct Target {
  int book;
  int chapter;
  int verse;
};

// The whole text must be a number: "16" gives 16, while "", "16-18" and a value too large for int
// give 0. Chapters and verses start at 1, so 0 can stand for failure.
int to_int(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size() ? value : 0;
}

// "jhn 3:16" → (43, 3, 16)
std::optional<Target> parse_target(std::string_view text) {
  // In "jhn 3:16" the space is at 3 and the colon at 5, so the pieces are "jhn", "3" and "16".
  const std::size_t space = text.find(' ');
  const std::size_t colon = text.find(':');
  if (space == std::string_view::npos || colon == std::string_view::npos || colon < space) return std::nullopt;
  const BookInfo* book = resolve_book(text.substr(0, space));
  const int chapter = to_int(text.substr(space + 1, colon - space - 1));
  const int verse = to_int(text.substr(colon + 1));
  if (book == nullptr || chapter < 1 || verse < 1) return std::nullopt;
  return Target{book->number, chapter, verse};
}

}  // namespace

std::vector<CrossReferenceRecord> parse_cross_reference_script(std::string_view script) {
  boost::system::error_code ec;
  // With an error code, bad syntax does not throw Boost's own exception and is reported below as
  // CrossReferenceDataError.
  const boost::json::value table = boost::json::parse(object_literal_as_json(script), ec);
  if (ec || !table.is_object()) throw CrossReferenceDataError("la tabla de referencias no se pudo leer");

  std::vector<CrossReferenceRecord> records;
  for (const auto& [code, chapters_value] : table.as_object()) {
    const BookInfo* book = resolve_book(code);
    if (book == nullptr || !chapters_value.is_array()) continue;
    const auto& chapters = chapters_value.as_array();
    // Index 0 is passed over here and in the verse loop, so an index is the chapter or verse
    // number itself.
    for (std::size_t chapter = 1; chapter < chapters.size(); ++chapter) {
      if (!chapters[chapter].is_array()) continue;
      const auto& verses = chapters[chapter].as_array();
      for (std::size_t verse = 1; verse < verses.size(); ++verse) {
        if (!verses[verse].is_array()) continue;
        // Advances only for links that are kept: if the second of three is skipped, the others get
        // 0 and 1, without a gap.
        int position = 0;
        for (const auto& reference : verses[verse].as_array()) {
          if (!reference.is_string()) continue;
          const auto target = parse_target(reference.as_string());
          if (!target) continue;
          records.push_back({book->number, static_cast<int>(chapter), static_cast<int>(verse), position++, target->book,
                             target->chapter, target->verse});
        }
      }
    }
  }
  // Failing here keeps the importer from marking an empty table as done, so a later import tries
  // again.
  if (records.empty()) throw CrossReferenceDataError("la tabla de referencias está vacía");
  return records;
}

}  // namespace orvanta::scripture
