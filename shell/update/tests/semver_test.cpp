/*
 * Tests version parsing and ordering on literal strings. The ordering test feeds pairs through
 * order(), which parses both and reduces the comparison to -1, 0 or 1. The other two check the
 * parsed fields and the texts for which parse_semver returns nothing.
 */
#include "semver.hpp"

#include <gtest/gtest.h>

using namespace orvanta::update;

namespace {

// Both texts must parse, because the results are dereferenced unchecked.
int order(const char* a, const char* b) {
  auto c = compare_precedence(*parse_semver(a), *parse_semver(b));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

TEST(SemVer, OrdersByPrecedence) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"1.0.3", "1.0.3", 0},
      {"1.0.4", "1.0.3", 1},
      {"1.0.2", "1.0.3", -1},
      {"1.1.0", "1.0.9", 1},
      {"2.0.0", "1.99.99", 1},
      {"1.0.10", "1.0.9", 1},  // numeric, not text, order
      {"1.0.4-beta", "1.0.3", 1},
      {"1.0.3-rc.1", "1.0.3", -1},  // a pre-release ranks below its release
      {"1.0.0-alpha", "1.0.0-alpha.1", -1},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta", -1},  // numeric identifiers rank below text ones
      {"1.0.0-alpha.beta", "1.0.0-beta", -1},
      {"1.0.0-beta.2", "1.0.0-beta.11", -1},
      {"1.0.0-beta.11", "1.0.0-rc.1", -1},
      {"1.0.0-rc.1", "1.0.0", -1},
      {"1.0.0-99999999999999999999999", "1.0.0-100", 1},  // beyond 64 bits still compares
      {"1.0.3+build.5", "1.0.3", 0},                      // build metadata is ignored
      {"1.0.3+a", "1.0.3+b", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(order(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    // Swapping the arguments must flip the sign, which catches a comparison that is right in one
    // direction only; equal pairs stay 0.
    EXPECT_EQ(order(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
  }
}

TEST(SemVer, ParsesFields) {
  auto v = parse_semver("10.20.30-rc.1+exp.sha.5114f85");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->major, 10u);
  EXPECT_EQ(v->minor, 20u);
  EXPECT_EQ(v->patch, 30u);
  // The pre-release part is split at its dots, while the build part stays one string.
  EXPECT_EQ(v->prerelease, (std::vector<std::string>{"rc", "1"}));
  EXPECT_EQ(v->build, "exp.sha.5114f85");
}

TEST(SemVer, RejectsWhatIsNotASemanticVersion) {
  // Among these are leading zeros, empty identifiers, a non-ASCII letter and surrounding spaces.
  // The last one exceeds 64 bits and is refused as a major number, although the ordering test
  // accepts a pre-release number of that size.
  for (const char* text : {"", "1", "1.0", "1.0.3.4", "v1.0.3", "01.0.3", "1.00.3", "1.0.3-", "1.0.3-01", "1.0.3-a..b",
                           "1.0.3+", "1.0.3-é", " 1.0.3", "1.0.3 ", "1.-1.0", "99999999999999999999.0.0"})
    EXPECT_FALSE(parse_semver(text)) << '"' << text << '"';
}
