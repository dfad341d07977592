// Bible references in text, by the rules the client's reader links follow: the shared vectors,
// and the more forgiving reading of questions to the assistant.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <fstream>
#include <sstream>
#include <string>

#include "checkout_paths.hpp"
#include "core/text.hpp"
#include "scripture/public/references.hpp"

namespace orvanta::scripture {
namespace {

namespace json = boost::json;

// Reads the file anew on each call. A missing file leaves the text empty, and json::parse then
// throws, so the calling test fails instead of passing with no cases.
json::value vectors() {
  std::ifstream in(std::string(ORVANTA_VECTORS_DIR) + "/bible-references.json");
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

// The vectors count offsets in characters.
std::size_t characters_before(const std::string& text, std::size_t byte) {
  // In UTF-8 an opening ¿ takes two bytes, so a reference right after it starts at byte 2 but at
  // character 1.
  return character_count(std::string_view(text).substr(0, byte));
}

json::object as_json(const ParsedReference& reference) {
  json::object object{
      {"bookId", reference.book->id}, {"chapter", reference.chapter}, {"verseStart", reference.verse_start}};
  // The key is left out when there is no end verse, as a null member would make the object unequal
  // to an expected one without it.
  if (reference.verse_end) object["verseEnd"] = *reference.verse_end;
  return object;
}

TEST(BibleReferences, ParseAsTheSharedVectorsSay) {
  // The array is held by value because the parsed document is a temporary that is gone after this
  // statement.
  const auto cases = vectors().at("parseReference").as_array();
  // An empty list would let the loop pass with nothing checked.
  ASSERT_GT(cases.size(), 20u);
  for (const auto& c : cases) {
    const std::string text(c.at("text").as_string());
    const auto parsed = parse_reference(text);
    if (c.at("expected").is_null()) {
      EXPECT_FALSE(parsed) << text;
    } else {
      ASSERT_TRUE(parsed) << text;
      EXPECT_EQ(as_json(*parsed), c.at("expected").as_object()) << text;
    }
  }
}

TEST(BibleReferences, FindInTextAsTheSharedVectorsSay) {
  const auto cases = vectors().at("findReferences").as_array();
  ASSERT_GT(cases.size(), 10u);
  for (const auto& c : cases) {
    const std::string text(c.at("text").as_string());
    const auto found = find_references(text);
    const auto& expected = c.at("matches").as_array();
    ASSERT_EQ(found.size(), expected.size()) << text;
    for (std::size_t i = 0; i < found.size(); ++i) {
      const auto& want = expected[i].as_object();
      EXPECT_EQ(found[i].match, want.at("match").as_string()) << text;
      EXPECT_EQ(characters_before(text, found[i].start), static_cast<std::size_t>(want.at("start").as_int64())) << text;
      EXPECT_EQ(characters_before(text, found[i].end), static_cast<std::size_t>(want.at("end").as_int64())) << text;
      EXPECT_EQ(found[i].parsed.book->id, want.at("bookId").as_string()) << text;
      // An absent key means that the parsed reference must hold no end verse at all.
      const auto* end = want.if_contains("verseEnd");
      EXPECT_EQ(found[i].parsed.verse_end, end ? std::optional<int>(static_cast<int>(end->as_int64())) : std::nullopt)
          << text;
      // start and end are byte offsets with end exclusive, so they cut the match straight out of
      // the text.
      EXPECT_EQ(text.substr(found[i].start, found[i].end - found[i].start), found[i].match) << text;
    }
  }
}

TEST(BibleReferences, QuestionsNamePassagesAfterAWordOfTheirOwn) {
  struct Case {
    std::string question;
    std::vector<std::string> references;
  };
  const Case cases[] = {
      {"¿Qué dice Juan 3:16?", {"Juan 3:16"}},
      {"Explica Efesios 2:8-9 y Romanos 3:23", {"Efesios 2:8-9", "Romanos 3:23"}},
      {"¿De qué habla Salmos 23?", {"Salmos 23"}},
      {"lee 1 Juan 4:8", {"1 Juan 4:8"}},
      {"¿Qué es la gracia?", {}},
      {"Tengo 3 preguntas", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> names;
    // The results are compared as full written names, so 1 Juan 4:8 would fail if the leading
    // number were lost.
    for (const auto& found : find_references_in_question(c.question)) names.push_back(reference_text(found.parsed));
    EXPECT_EQ(names, c.references) << c.question;
  }
  EXPECT_TRUE(find_references("¿Qué dice Juan 3:16?").empty()) << "the links' rule drops the candidate";
}

TEST(BibleReferences, ReferenceTexts) {
  EXPECT_EQ(reference_text(*parse_reference("1 co 13:4-7")), "1 Corintios 13:4-7");
  EXPECT_EQ(reference_text(*parse_reference("sal 23")), "Salmos 23");
  // A range that ends at its own start is written as one verse.
  EXPECT_EQ(reference_text(*parse_reference("Juan 3:16-16")), "Juan 3:16");
  EXPECT_EQ(normalize_book_key("  ÉXODO "), "exodo");
  // Only outer spaces are trimmed; the two inside stay, so this key differs from one with a single
  // space.
  EXPECT_EQ(normalize_book_key("1  Juan"), "1  juan");
}

}  // namespace
}  // namespace orvanta::scripture
