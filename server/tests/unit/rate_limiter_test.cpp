#include "http/rate_limiter.hpp"

#include <gtest/gtest.h>

#include "backends.hpp"
#include "http/client_address.hpp"
#include "http/shared_limiter.hpp"

namespace {
using namespace orvanta;

// Each kind of limiter, made by its factory over the same clock.
class Limiters : public ::testing::TestWithParam<const char*> {
 protected:
  std::unique_ptr<http::Limiter> make(std::string_view name, int limit, std::int64_t window_ms) {
    const auto clock = [this] { return now; };
    const std::string kind = GetParam();
    if (kind == "memory") return http::in_memory_limiters(clock)(name, limit, window_ms);
    database_ = std::make_unique<orvanta::testing::TestDatabase>(kind == "sqlite" ? db::Backend::sqlite
                                                                                  : db::Backend::postgres);
    db::migrate(database_->db(), http::rate_limit_migrations());
    return http::database_limiters(database_->db(), clock)(name, limit, window_ms);
  }
  std::int64_t now = 1'000'000;
  std::unique_ptr<orvanta::testing::TestDatabase> database_;
};

TEST_P(Limiters, SlidingWindowPerKey) {
  auto limiter = make("test", 3, 60'000);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter->try_record("a")) << i;
  EXPECT_FALSE(limiter->try_record("a"));
  EXPECT_TRUE(limiter->exceeded("a"));
  EXPECT_FALSE(limiter->exceeded("b"));  // keys are independent
  now += 59'999;
  EXPECT_TRUE(limiter->exceeded("a"));
  now += 1;  // the first three leave the window together
  EXPECT_FALSE(limiter->exceeded("a"));
  limiter->record("a");
  limiter->clear("a");
  EXPECT_FALSE(limiter->exceeded("a"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Limiters, ::testing::Values("memory", "sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<const char*>& kind) { return std::string(kind.param); });

// A flood of new keys pushes out the keys counted least recently, never the table's bound; the
// keys still counted keep their counts.
TEST(RateLimiter, KeepsAtMostItsBoundOfKeys) {
  std::int64_t now = 1'000'000;
  http::RateLimiter limiter(
      1, 60'000, [&] { return now; }, 3);
  EXPECT_TRUE(limiter.try_record("a"));
  EXPECT_TRUE(limiter.try_record("b"));
  EXPECT_TRUE(limiter.try_record("c"));
  EXPECT_FALSE(limiter.try_record("a")) << "a is counted again, so b is now the least recent";
  EXPECT_TRUE(limiter.try_record("d"));
  EXPECT_TRUE(limiter.exceeded("a"));
  EXPECT_TRUE(limiter.exceeded("c"));
  EXPECT_FALSE(limiter.exceeded("b")) << "pushed out";
  for (int i = 0; i < 10'000; ++i) limiter.record("2001:db8:" + std::to_string(i) + "::1");
  EXPECT_FALSE(limiter.exceeded("a"));
  EXPECT_TRUE(limiter.exceeded("2001:db8:9999::1"));
}

TEST(LimitKey, CountsAnIpv6NetworkAsOneClient) {
  const struct {
    const char* client;
    const char* key;
  } cases[] = {
      {"203.0.113.5", "203.0.113.5"},
      {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
      {"2001:db8:1:2::ffff", "2001:db8:1:2::/64"},
      {"2001:DB8:1:3::1", "2001:db8:1:3::/64"},
      {"::ffff:198.51.100.7", "198.51.100.7"},
      {"::1", "::/64"},
      {"-", "-"},
  };
  for (const auto& c : cases) EXPECT_EQ(http::limit_key(c.client), c.key) << c.client;
}

TEST(DatabaseLimiters, KeepEachLimitersCountsApart) {
  orvanta::testing::TestDatabase database(db::Backend::sqlite);
  db::migrate(database.db(), http::rate_limit_migrations());
  const auto make = http::database_limiters(database.db());
  auto first = make("first", 1, 60'000);
  auto second = make("second", 1, 60'000);
  EXPECT_TRUE(first->try_record("a"));
  EXPECT_FALSE(first->try_record("a"));
  EXPECT_TRUE(second->try_record("a"));
}

}  // namespace
