#include "http/recent_answers.hpp"

#include <gtest/gtest.h>

#include <string>

namespace orvanta::http {
namespace {

PreparedAnswer answer_of(const std::string& tag, std::size_t body_bytes) {
  return {tag, "application/json", "public", std::string(body_bytes, 'x')};
}

std::size_t size_of(const std::string& tag, std::size_t body_bytes) {
  const auto answer = answer_of(tag, body_bytes);
  return answer.plain.size() + answer.gzipped.size();
}

TEST(RecentAnswers, DropsTheLeastRecentlyAskedForPastItsCount) {
  RecentAnswers kept(2, 1 << 20);
  kept.keep("a", answer_of("a", 10));
  kept.keep("b", answer_of("b", 10));
  ASSERT_TRUE(kept.find("a"));  // "a" is now the more recent one
  kept.keep("c", answer_of("c", 10));
  EXPECT_TRUE(kept.find("a"));
  EXPECT_FALSE(kept.find("b"));
  EXPECT_TRUE(kept.find("c"));
  EXPECT_EQ(kept.size(), 2u);
}

TEST(RecentAnswers, StaysWithinItsBytesAndKeepsNothingLargerThanThem) {
  const std::size_t one = size_of("a", 1000);
  RecentAnswers kept(100, 2 * one);
  kept.keep("a", answer_of("a", 1000));
  kept.keep("b", answer_of("b", 1000));
  kept.keep("c", answer_of("c", 1000));
  EXPECT_FALSE(kept.find("a"));
  EXPECT_TRUE(kept.find("b"));
  EXPECT_EQ(kept.bytes(), 2 * one);

  // Too large to keep: answered, and what was kept stays.
  const auto huge = kept.keep("huge", answer_of("huge", 100'000));
  EXPECT_EQ(huge->plain.size(), 100'000u);
  EXPECT_FALSE(kept.find("huge"));
  EXPECT_TRUE(kept.find("b"));
  EXPECT_TRUE(kept.find("c"));

  // Keeping under a kept key replaces the answer and its bytes.
  kept.keep("b", answer_of("b2", 10));
  EXPECT_EQ(kept.find("b")->plain.size(), 10u);
  EXPECT_EQ(kept.bytes(), one + size_of("b2", 10));
}

}  // namespace
}  // namespace orvanta::http
