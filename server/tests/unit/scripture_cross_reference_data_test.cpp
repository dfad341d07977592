/*
 * Checks how parse_cross_reference_script turns a script's table literal into a flat list of
 * records. A small hand-written script pins the numbering of verses and positions, and four broken
 * scripts must each raise CrossReferenceDataError. The last test runs the same parser over the
 * installed file, which must be present on the machine, and looks at its size and at one verse's
 * list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "checkout_paths.hpp"
#include "scripture/cross_reference_data.hpp"
#include "scripture/public/books.hpp"

namespace orvanta::scripture {
namespace {

TEST(ScriptureCrossReferenceData, ReadsTheScriptTableIntoBookNumbers) {
  // The shape of the package's data: bare and quoted keys, a header row per book and per
  // chapter, and code after the table that must not be read.
  const char* script = R"(const s = { gen: [[["gen"]], [["1"], ["exo 20:11", "jhn 1:1"], ["xyz 1:1", "job 26:7"]]],
 "1jn": [[["1jn"]], [["1"]], [["2"], [], ["jhn 3:16"]]] }, c = ["gen", "1jn"], h = ({ book: a }) => { return a; };
export { h as getByBCV };)";
  // A row's index in its chapter is the verse number, since the header takes index 0: job 26:7 is
  // in row 2, so verse 2. The unknown code xyz gives no record and uses up no position, so job
  // gets position 0.
  const auto records = parse_cross_reference_script(script);
  struct Expected {
    int book, chapter, verse, position, target_book, target_chapter, target_verse;
  };
  const Expected expected[] = {
      {1, 1, 1, 0, 2, 20, 11}, {1, 1, 1, 1, 43, 1, 1}, {1, 1, 2, 0, 18, 26, 7}, {62, 2, 2, 0, 43, 3, 16}};
  ASSERT_EQ(records.size(), std::size(expected));
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& r = records[i];
    const auto& e = expected[i];
    EXPECT_EQ(std::tie(r.book, r.chapter, r.verse, r.position, r.target_book, r.target_chapter, r.target_verse),
              std::tie(e.book, e.chapter, e.verse, e.position, e.target_book, e.target_chapter, e.target_verse))
        << i;
  }
}

TEST(ScriptureCrossReferenceData, RefusesAScriptWithoutACompleteTable) {
  for (const char* script : {"", "export {};", "const s = { gen: [[[\"gen\"]]", "const s = { gen: [1,, 2] };"})
    EXPECT_THROW(parse_cross_reference_script(script), CrossReferenceDataError) << script;
}

TEST(ScriptureCrossReferenceData, ReadsTheInstalledDataSet) {
  std::ifstream in(ORVANTA_CROSSREF_DEFAULT_FILE, std::ios::binary);
  ASSERT_TRUE(in) << "run npm ci at the repository root: " << ORVANTA_CROSSREF_DEFAULT_FILE;
  std::ostringstream content;
  content << in.rdbuf();
  const auto records = parse_cross_reference_script(content.str());
  EXPECT_GT(records.size(), 300000u);
  std::vector<std::tuple<int, int, int>> john316;
  // Records must keep the order of the source list, which the check on the first target relies on.
  for (const auto& r : records)
    if (r.book == 43 && r.chapter == 3 && r.verse == 16)
      john316.emplace_back(r.target_book, r.target_chapter, r.target_verse);
  ASSERT_FALSE(john316.empty());
  EXPECT_EQ(john316.front(), std::make_tuple(1, 22, 12));                           // Genesis 22:12 leads the list
  EXPECT_NE(std::ranges::find(john316, std::make_tuple(62, 4, 9)), john316.end());  // 1 Juan 4:9
}

}  // namespace
}  // namespace orvanta::scripture
