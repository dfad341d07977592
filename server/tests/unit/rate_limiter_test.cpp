#include "http/rate_limiter.hpp"

#include <gtest/gtest.h>

namespace {

TEST(RateLimiter, SlidingWindowPerKey) {
  std::int64_t now = 1'000'000;
  orvanta::http::RateLimiter limiter(3, 60'000, [&] { return now; });
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.try_record("a")) << i;
  EXPECT_FALSE(limiter.try_record("a"));
  EXPECT_TRUE(limiter.exceeded("a"));
  EXPECT_FALSE(limiter.exceeded("b"));  // keys are independent
  now += 59'999;
  EXPECT_TRUE(limiter.exceeded("a"));
  now += 1;  // the first three leave the window together
  EXPECT_FALSE(limiter.exceeded("a"));
  limiter.record("a");
  limiter.clear("a");
  EXPECT_FALSE(limiter.exceeded("a"));
}

}  // namespace
