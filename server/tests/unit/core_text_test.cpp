#include <gtest/gtest.h>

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

}  // namespace
}  // namespace orvanta
