// The words of a question worth looking for: common words left out, plurals cut to their stem.
// Pure functions, no database.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "search/keywords.hpp"

namespace orvanta::search {
namespace {

using Words = std::vector<std::string>;

// Duplicates are removed after folding and stemming, so "Amor, AMOR y amores" gives one keyword.
// Numbers go, and so do words as short as "fe". The upper bound is 30 letters: the word of 31 is
// dropped whole, not cut.
TEST(SearchKeywords, LeaveCommonWordsShortWordsAndNumbersOutAndCutPlurals) {
  const struct {
    std::string text;
    Words keywords;
  } cases[] = {
      {"¿Qué dice la Biblia sobre los pecados y la GRACIA de Dios?", {"biblia", "pecado", "gracia", "dios"}},
      {"¿Qué es esto?", {}},
      {"Explícame la diferencia entre fe y obras, por favor", {"obra", "favor"}},
      {"oraciones oración 1986 3:16", {"oracion"}},
      {"What is the meaning of love and why", {"meaning", "love"}},
      {"Amor, AMOR y amores", {"amor"}},
      {std::string(31, 'x') + " " + std::string(30, 'y'), {std::string(30, 'y')}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(keywords(c.text), c.keywords) << c.text;
}

TEST(SearchKeywords, LeaveTheCallersOwnCommonWordsOutToo) {
  // The caller's words are listed in folded form, without accents, and still exclude "Canción"
  // from the text.
  constexpr std::array<std::string_view, 2> kOwn{"cancion", "canciones"};
  EXPECT_EQ(keywords("Canción de la Cena del Señor", kOwn), (Words{"cena", "senor"}));
  EXPECT_EQ(keywords("Canción de la Cena del Señor"), (Words{"cancion", "cena", "senor"}));
}

TEST(SearchKeywords, ALongQuestionLooksForItsFirstWordsWithinASearchsLength) {
  std::string long_question;
  // Makes 400 different words, so removing duplicates cannot shorten the list: the last two
  // letters run from "aa" for 0 through "za" for 25 to "ab" for 26.
  for (int i = 0; i < 400; ++i)
    long_question += "palabra" + std::string(1, static_cast<char>('a' + i % 26)) +
                     std::string(1, static_cast<char>('a' + i / 26)) + " ";
  long_question += std::string(300, 'x');
  const auto many = keywords(long_question);
  ASSERT_EQ(many.size(), kMaxKeywords);
  EXPECT_EQ(many.front(), "palabraaa");
  std::string joined;
  for (const auto& word : many) joined += (joined.empty() ? "" : " ") + word;
  // The keywords joined with spaces form a search of their own, so kMaxKeywords has to stay small
  // enough for the search length limit.
  EXPECT_NO_THROW(check_search_length(joined));
}

TEST(SearchKeywords, PluralStems) {
  // A stem need not be a real word: "jesu" is still the start of "jesus", so a prefix search finds
  // it. "dios" and "tres" keep their final s, and "paces" loses one letter where "amores" loses
  // two.
  const struct {
    std::string word;
    std::string stem;
  } cases[] = {
      {"pecados", "pecado"}, {"oraciones", "oracion"}, {"amores", "amor"}, {"dios", "dios"},
      {"tres", "tres"},      {"jesus", "jesu"},        {"paces", "pace"},  {"fe", "fe"},
  };
  for (const auto& c : cases) EXPECT_EQ(plural_stem(c.word), c.stem) << c.word;
}

TEST(SearchKeywords, CountsTheKeywordsSomeWordOfATextStartsWith) {
  // "pecado" is found as the start of "pecados" and "futbol" is not in the text, hence 2.
  EXPECT_EQ(keywords_found({"gracia", "pecado", "futbol"}, "Por gracia sois salvos de los pecados."), 2u);
  EXPECT_EQ(keywords_found({"racia"}, "Por gracia"), 0u) << "only at the start of a word";
  EXPECT_EQ(keywords_found({"senor"}, "El SEÑOR es mi pastor"), 1u) << "folded like the index";
  EXPECT_EQ(keywords_found({}, "texto"), 0u);
}

TEST(SearchKeywords, CommonWords) {
  for (const char* word : {"que", "los", "explicame", "significa", "the"}) EXPECT_TRUE(is_common_word(word)) << word;
  // The word must be folded before the call: "que" is common but "Que" is not. "leccion" is an
  // ordinary word here, although the seminary's own list treats it as common.
  for (const char* word : {"gracia", "dios", "biblia", "leccion", "Que"}) EXPECT_FALSE(is_common_word(word)) << word;
}

}  // namespace
}  // namespace orvanta::search
