/*
 * Checks the time format and the text helpers, which treat UTF-8 text as whole characters and not
 * as single bytes.
 */
#include <gtest/gtest.h>

#include <utility>

#include "core/text.hpp"
#include "core/time.hpp"

namespace orvanta {
namespace {

TEST(Text, IsoTimeAndTrim) {
  EXPECT_EQ(iso_time(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(iso_time(1'798'023'540'123), "2026-12-23T10:59:00.123Z");
  EXPECT_EQ(trimmed("  hola \n\t"), "hola");
  EXPECT_EQ(trimmed(" \n "), "");
  EXPECT_EQ(trimmed("a b"), "a b");
}

TEST(Text, LengthsCountCharactersNotBytes) {
  EXPECT_EQ(character_count(""), 0u);
  EXPECT_EQ(character_count("peña"), 4u);
  EXPECT_EQ(character_count("¿Qué?"), 5u);
}

TEST(Text, LowerCaseKeepsTheAccents) {
  // Capital sigma becomes "σ" even at the end of a word, where Greek writes "ς", so neighbouring
  // letters play no part. "×" sits among the Latin capitals, 32 below "÷", so adding 32 across
  // that range would wrongly turn one into the other.
  const std::pair<const char*, const char*> cases[] = {
      {"ÉXODO", "éxodo"},
      {"Jesús", "jesús"},
      {"PEÑA Ñu", "peña ñu"},
      {"ŁÓDŹ Œ", "łódź œ"},
      {"ΘΕΟΣ", "θεοσ"},
      {"БОГ Ё", "бог ё"},
      {"× ÷ ß", "× ÷ ß"},
      {"Ÿ Ĳ", "ÿ ĳ"},
      {"¡HOLA! 123", "¡hola! 123"},
      {"ya minúscula", "ya minúscula"},
  };
  for (const auto& [text, lower] : cases) EXPECT_EQ(lower_case(text), lower) << text;
}

TEST(Text, Utf8PrefixNeverCutsACharacter) {
  EXPECT_EQ(utf8_prefix("peña", 10), "peña");
  EXPECT_EQ(utf8_prefix("peña", 4), "peñ");
  EXPECT_EQ(utf8_prefix("peña", 3), "pe");  // "ñ" is two bytes: both or none
  EXPECT_EQ(utf8_prefix("peña", 5), "peña");
  // The clef takes four bytes, so a limit of three keeps nothing.
  EXPECT_EQ(utf8_prefix("𝄞a", 3), "");
  EXPECT_EQ(utf8_prefix("abc", 0), "");
}

}  // namespace
}  // namespace orvanta
