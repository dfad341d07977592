// The folding rule, the words a text is searched by, queries and list-filter patterns: pure
// functions, no database.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "http/errors.hpp"

#include "search/full_text.hpp"
#include "search/list_filter.hpp"
#include "search/text.hpp"

namespace orvanta::search {
namespace {

// Folding can lengthen a text, since "ß" becomes "ss" and "Œ" becomes "oe", so positions in the
// folded text do not map back to the original. Punctuation is kept. Bytes that are not valid UTF-8
// are replaced one by one, which is why the two bytes of a cut-off character give two replacement
// characters.
TEST(SearchFold, LowerCaseWithoutAccents) {
  const struct {
    std::string text;
    std::string folded;
  } cases[] = {
      {"Señor", "senor"},
      {"SEÑOR", "senor"},
      {"corazón", "corazon"},
      {"ÁÉÍÓÚÜ áéíóúü", "aeiouu aeiouu"},
      {"Çà ÿ Œuvre Æsir straße", "ca y oeuvre aesir strasse"},
      {"Łódź Škoda İzmir", "lodz skoda izmir"},
      {"1ª 2º", "1a 2o"},
      {"cafe\xCC\x81", "cafe"},  // an accent written apart from its letter
      {"ΑΓΑΠΗ Жизнь", "αγαπη жизнь"},
      {"¿Quién? «amor» ¡sí! 100% o_O", "¿quien? «amor» ¡si! 100% o_o"},
      {"", ""},
      {"bad\xFF byte", "bad\xEF\xBF\xBD byte"},  // not UTF-8: U+FFFD
      {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // cut short
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong '/'
  };
  for (const auto& c : cases) EXPECT_EQ(fold(c.text), c.folded) << c.text;
}

// Any run of other characters becomes one space, with none at either end, so a text of pure
// punctuation gives an empty string. A word over kMaxWordCharacters is cut, not dropped, and the
// word after it survives.
TEST(SearchWords, FoldedWordsSeparatedBySingleSpaces) {
  const struct {
    std::string text;
    std::string words;
  } cases[] = {
      {"En el principio creó Dios los cielos y la tierra.", "en el principio creo dios los cielos y la tierra"},
      {"¡Jehová-jireh!  «El Señor proveerá»…", "jehova jireh el senor proveera"},
      {"ana.garcia@example.com", "ana garcia example com"},
      {"O'Brien  —  1ª\tcarta", "o brien 1a carta"},
      {"Juan 3:16", "juan 3 16"},
      {"x² ½ µ", "x"},
      {"amor 🙏 paz", "amor paz"},
      {"(fe)", "fe"},
      {"?!¿¡...---", ""},
      {std::string(250, 'a') + " b", std::string(kMaxWordCharacters, 'a') + " b"},
  };
  for (const auto& c : cases) EXPECT_EQ(words(c.text), c.words) << c.text;
}

TEST(SearchQuery, ParsesWordsOnceAndRefusesLongTexts) {
  // Repeated words are compared after folding and keep the place of their first appearance.
  EXPECT_EQ(parse_query("Amor, amor y PAZ", Matching::whole_words).words,
            (std::vector<std::string>{"amor", "y", "paz"}));
  // A text without words is not an error here; it gives an empty query that callers have to check
  // for.
  EXPECT_TRUE(parse_query("¿?¡! ... «»", Matching::prefixes).empty());
  EXPECT_NO_THROW(parse_query(std::string(kMaxSearchCharacters, 'n'), Matching::prefixes));
  // Characters are counted, not bytes.
  std::string enes;
  // Each "ñ" takes two bytes in UTF-8, so this text is twice the limit in bytes but exactly at it
  // in characters; one more letter goes over.
  for (std::size_t i = 0; i < kMaxSearchCharacters; ++i) enes += "ñ";
  EXPECT_NO_THROW(parse_query(enes, Matching::prefixes));
  EXPECT_THROW(parse_query(enes + "n", Matching::prefixes), SearchTooLong);
  try {
    parse_query(std::string(10'000, 'a'), Matching::whole_words);
    FAIL() << "a 10,000 character search was accepted";
  } catch (const SearchTooLong& e) {
    // The sentence is written for the user and names the limit, so a change to
    // kMaxSearchCharacters has to reach this text too.
    EXPECT_STREQ(e.what(), "La búsqueda no puede tener más de 500 caracteres");
  }
  // The search service answers no calls: the routes that search give the sentence its status.
  static_assert(!std::is_base_of_v<http::HttpError, SearchTooLong>);
}

TEST(SearchQuery, MatchValuesOfEachBackend) {
  const auto whole = parse_query("corazón contrito", Matching::whole_words);
  const auto prefixes = parse_query("corazón contrito", Matching::prefixes);
  // For SQLite the quoted words stand side by side, which means all of them, and a star after the
  // closing quote asks for a prefix. PostgreSQL spells the same with an ampersand and with a colon
  // and star.
  EXPECT_EQ(match_value(db::Backend::sqlite, whole), R"("corazon" "contrito")");
  EXPECT_EQ(match_value(db::Backend::sqlite, prefixes), R"("corazon"* "contrito"*)");
  EXPECT_EQ(match_value(db::Backend::postgres, whole), "corazon & contrito");
  EXPECT_EQ(match_value(db::Backend::postgres, prefixes), "corazon:* & contrito:*");
  EXPECT_THROW(match_value(db::Backend::sqlite, parse_query("...", Matching::prefixes)), std::invalid_argument);
}

TEST(SearchListFilter, FoldedContainsPatternWithWildcardsEscaped) {
  // The outer percent signs are the pattern's own; those typed by the user get a backslash, and a
  // typed backslash is doubled. Blank text gives no pattern at all, so "list everything" stays
  // distinct from a pattern.
  const struct {
    std::string text;
    std::optional<std::string> pattern;
  } cases[] = {
      {"  José  ", "%jose%"},       {"100%", "%100\\%%"}, {"a_b", "%a\\_b%"},
      {"c:\\temp", "%c:\\\\temp%"}, {"", std::nullopt},   {" \t ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(contains_pattern(c.text), c.pattern) << c.text;
  EXPECT_THROW(contains_pattern(std::string(10'000, '%')), SearchTooLong);
  // LIKE in SQLite has no escape character by default, so the clause must name the backslash that
  // contains_pattern puts in.
  EXPECT_EQ(contains_sql("u.search_text", 3), "u.search_text LIKE $3 ESCAPE '\\'");
}

}  // namespace
}  // namespace orvanta::search
