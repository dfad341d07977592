/*
 * Follows scripture from an installed SWORD module to plain verse records: a URL-like segment or
 * OSIS name leads to one of 66 books, raw markup is reduced to plain text, and a whole module is
 * read in order. For the module tests, a second walk with libsword gives the expected verse count,
 * so the reader is compared with the module itself. That walk shares the book lookup and the
 * markup stripping with the project, and the cases for those two pin them down separately. The
 * module tests read real modules from the machine's SWORD library.
 */
#include <gtest/gtest.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>

#include <algorithm>
#include <set>
#include <string>

#include "scripture/markup.hpp"
#include "scripture/public/books.hpp"
#include "scripture/sword_module.hpp"

namespace orvanta::scripture {
namespace {

const std::filesystem::path kLibrary = "/usr/share/sword";

// Three-letter codes match in either case ("PSA", "jer"), but ids must match exactly: "juan"
// resolves while "Juan" and "1 juan" do not.
TEST(ScriptureBooks, ResolvesIdsAndThreeLetterCodes) {
  ASSERT_EQ(all_books().size(), 66u);
  struct Case {
    std::string_view segment;
    std::string_view id;  // empty: unknown
  };
  for (const Case& c : {Case{"juan", "juan"}, Case{"1-juan", "1-juan"}, Case{"PSA", "salmos"}, Case{"jer", "jeremias"},
                        Case{"2CO", "2-corintios"}, Case{"PHP", "filipenses"}, Case{"JHN", "juan"}, Case{"Juan", ""},
                        Case{"John", ""}, Case{"", ""}, Case{"1 juan", ""}}) {
    const BookInfo* book = resolve_book(c.segment);
    // An unknown segment gives a null book, which is turned into an empty view here so that it
    // compares equal to the empty id of its case.
    EXPECT_EQ(book == nullptr ? std::string_view{} : book->id, c.id) << c.segment;
  }
  // Sets drop duplicates, so a size of 66 proves that no two books share an OSIS name or a code.
  std::set<std::string_view> osis, codes;
  for (const auto& book : all_books()) {
    osis.insert(book.osis);
    codes.insert(book.code);
  }
  EXPECT_EQ(osis.size(), 66u);
  EXPECT_EQ(codes.size(), 66u);
}

TEST(ScriptureMarkup, StripsTagsNotesAndHeadingsToPlainText) {
  struct Case {
    const char* raw;
    const char* plain;
  };
  // Notes, titles and cross-references lose their content as well as their tags, while word and
  // name tags lose the tags alone. An escaped less-than sign must come out as a character and not
  // be read as a tag, and an unknown entity or a bare ampersand stays as written. A tag that is
  // never closed drops the rest of the text.
  const Case cases[] = {
      {R"(<w lemma="strong:G1063">Porque</w> <w lemma="strong:G3779">de tal manera</w> amó.)",
       "Porque de tal manera amó."},
      // A note between two words leaves one space; before punctuation it leaves none.
      {R"(only born</q><note placement="foot"><reference>3:16 </reference>The phrase “only born”.</note><q>Son, that)",
       "only born Son, that"},
      {R"(the world<note n="a">see <reference osisRef="Gen.1.1">Gen 1:1</reference></note>, that)", "the world, that"},
      {R"(<div type="x-milestone" sID="pv1"/><title canonical="true">A Psalm by David.</title> <lg/> <l level="1"/>Yahweh, how!<l eID="x"/>
 <l level="2"/>Many are. <l eID="y"/>)",
       "Yahweh, how! Many are."},
      {R"(<q who="Jesus">¶ For God so loved</q>)", "For God so loved"},
      {R"(<divineName>LORD</divineName>, how <transChange type="added">are</transChange> they)", "LORD, how are they"},
      {"Tom &amp; Jerry &lt;3 &#241;o &#xE9; &bogus; R&D", "Tom & Jerry <3 ño é &bogus; R&D"},
      {R"(In the beginning<sync type="Strongs" value="H7225"/> God<WH0430> created)", "In the beginning God created"},
      {R"(text<scripRef passage="Gen 1:1">Gen 1:1</scripRef> more)", "text more"},
      {R"(<note>outer <note>inner</note> still note</note>kept)", "kept"},
      {"  \n\t ", ""},
      {R"(<note placement="foot">only a note</note>)", ""},
      {"broken <w lemma=", "broken"},
  };
  for (const Case& c : cases) EXPECT_EQ(plain_verse_text(c.raw), c.plain) << c.raw;
}

// The module's own count of verses in the 66 books, walked entry by entry with libsword.
std::size_t count_module_verses(const std::string& name) {
  // The last argument keeps libsword from adding modules found in the user's home directory, so
  // the count comes from kLibrary.
  sword::SWMgr manager(kLibrary.c_str(), true, nullptr, false, false);
  sword::SWModule* module = manager.getModule(name.c_str());
  if (module == nullptr) return 0;
  std::size_t count = 0;
  // Stepping past the last entry sets the module's error, and popError returns and clears it,
  // which ends the loop.
  for (module->setPosition(sword::TOP); !module->popError(); module->increment()) {
    const auto* key = dynamic_cast<const sword::VerseKey*>(module->getKey());
    // Chapter or verse 0 stands for introductions and headings, which are not verses.
    if (key == nullptr || key->getChapter() < 1 || key->getVerse() < 1) continue;
    if (find_book_by_osis(key->getOSISBookName()) == nullptr) continue;
    // A verse left empty once its markup is gone is not counted, in step with the reader, whose
    // records must have text.
    if (!plain_verse_text(module->getRawEntry()).empty()) ++count;
  }
  return count;
}

struct ModuleCase {
  const char* module;
  std::size_t chapters;
};

class ScriptureSwordModule : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(ScriptureSwordModule, ReadsThe66BooksWithTheModulesVerseCount) {
  const auto verses = read_sword_module(kLibrary, GetParam().module);
  std::set<int> books;
  std::set<std::pair<int, int>> chapters;
  for (const auto& v : verses) {
    books.insert(v.book->number);
    chapters.insert({v.book->number, v.chapter});
    ASSERT_FALSE(v.text.empty());
    ASSERT_EQ(v.text.find('<'), std::string::npos) << v.book->id << ' ' << v.chapter << ':' << v.verse;
  }
  EXPECT_EQ(books.size(), 66u);
  EXPECT_EQ(chapters.size(), GetParam().chapters);
  EXPECT_EQ(verses.size(), count_module_verses(GetParam().module));
  EXPECT_TRUE(std::ranges::is_sorted(
      verses, {}, [](const VerseRecord& v) { return std::tuple(v.book->number, v.chapter, v.verse); }));
}

INSTANTIATE_TEST_SUITE_P(Installed, ScriptureSwordModule,
                         ::testing::Values(ModuleCase{"spaRV1909eb", 1189}, ModuleCase{"engKJV2006eb", 1189},
                                           ModuleCase{"engWEB2015eb", 1189}),
                         [](const ::testing::TestParamInfo<ModuleCase>& param_info) {
                           // The module name becomes the end of the test name, where gtest accepts
                           // letters, digits and underscores, so a module with a hyphen in its
                           // name would need converting.
                           return std::string(param_info.param.module);
                         });

TEST(ScriptureSwordModule, ReadsJohn316InReinaValera1909AndTheKjvVerseTotal) {
  const auto rv = read_sword_module(kLibrary, "spaRV1909eb");
  const auto it = std::ranges::find_if(
      rv, [](const VerseRecord& v) { return v.book->id == "juan" && v.chapter == 3 && v.verse == 16; });
  // Stops the test here when the verse is missing, since the next line dereferences the iterator.
  ASSERT_NE(it, rv.end());
  EXPECT_TRUE(it->text.starts_with("Porque de tal manera amó Dios al mundo")) << it->text;
  EXPECT_EQ(read_sword_module(kLibrary, "engKJV2006eb").size(), 31102u);
}

TEST(ScriptureSwordModule, RefusesAMissingModuleOrLibrary) {
  EXPECT_THROW(read_sword_module(kLibrary, "noSuchModule"), SwordError);
  EXPECT_THROW(read_sword_module("/nonexistent", "spaRV1909eb"), SwordError);
}

}  // namespace
}  // namespace orvanta::scripture
