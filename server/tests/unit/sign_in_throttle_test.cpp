/*
 * Checks how sign-in failures limit later tries, per account and address pair, per address and per
 * account, on a clock the tests move by hand. Failures are fed in through a helper that asks for
 * permission before each one, as a sign-in would. The tests then ask again from other accounts and
 * addresses to see how far a limit reaches. Asking can itself use up a place, so the order of the
 * calls matters.
 */
#include "auth/sign_in_throttle.hpp"

#include <gtest/gtest.h>

namespace orvanta::auth {
namespace {

class SignInThrottleTest : public ::testing::Test {
 protected:
  // In milliseconds. Declared before the throttle so that it is initialised first; the limiters
  // read it through the lambda, and adding to it makes time pass.
  std::int64_t now = 1'700'000'000'000;
  SignInThrottle throttle{http::in_memory_limiters([this] { return now; })};

  void fail(const std::string& account, const std::string& client, int times) {
    for (int i = 0; i < times; ++i) {
      // A failed ASSERT leaves this helper, not the test that called it.
      ASSERT_TRUE(throttle.allowed(account, client));
      throttle.failed(account, client);
    }
  }
};

TEST_F(SignInThrottleTest, LocksTheAccountForTheFailingAddressOnly) {
  // The fifth failure is still let through; the sixth try is refused.
  fail("ana@x.org", "198.51.100.7", 5);
  EXPECT_FALSE(throttle.allowed("ana@x.org", "198.51.100.7"));
  EXPECT_TRUE(throttle.allowed("ana@x.org", "203.0.113.5"));  // the owner, elsewhere
  EXPECT_TRUE(throttle.allowed("luis@x.org", "198.51.100.7"));
  now += 15 * 60 * 1000;
  EXPECT_TRUE(throttle.allowed("ana@x.org", "198.51.100.7"));
}

TEST_F(SignInThrottleTest, LocksAnAddressThatFailsOnManyAccounts) {
  // One failure per account keeps each pair far from its limit of five, so the refusal comes from
  // the address's total of 20.
  for (int i = 0; i < 20; ++i) fail("cuenta" + std::to_string(i) + "@x.org", "198.51.100.7", 1);
  EXPECT_FALSE(throttle.allowed("otra@x.org", "198.51.100.7"));
  EXPECT_TRUE(throttle.allowed("otra@x.org", "203.0.113.5"));
}

TEST_F(SignInThrottleTest, PacesAnAccountFailingFromManyAddressesWithoutClosingIt) {
  for (int i = 0; i < 20; ++i) fail("ana@x.org", "198.51.100." + std::to_string(i), 1);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_TRUE(throttle.allowed("ana@x.org", "203.0.113.5"));
    // The call before took the single shared place, so this one is refused though nothing failed
    // in between.
    EXPECT_FALSE(throttle.allowed("ana@x.org", "203.0.113.5"));
    EXPECT_FALSE(throttle.allowed("ana@x.org", "198.51.100.50"));
    now += 5'000;  // every few seconds one more try, whoever makes it
  }
  EXPECT_TRUE(throttle.allowed("luis@x.org", "198.51.100.50"));  // other accounts are untouched
}

// While a stranger hammers the paced account from everywhere, the owner's known address keeps
// its own pace; an address the account never signed in from shares the stranger's.
TEST_F(SignInThrottleTest, TheOwnerGetsInWhileAStrangerHoldsThePace) {
  // A success makes the address known to the account, which must happen before the failures start.
  throttle.succeeded("ana@x.org", "203.0.113.5");
  throttle.succeeded("ana@x.org", "2001:db8:aa:1::5");
  for (int i = 0; i < 20; ++i) fail("ana@x.org", "198.51.100." + std::to_string(i), 1);
  const struct {
    const char* client;
    bool owner;
  } clients[] = {
      {"203.0.113.5", true},
      {"2001:db8:aa:1:ffff::9", true},  // the same /64, another interface
      {"203.0.113.6", false},
      {"2001:db8:aa:2::5", false},
  };
  for (const auto& c : clients) {
    SCOPED_TRACE(c.client);
    for (int round = 0; round < 3; ++round) {
      // The stranger asks first in each round. With the shared place gone, a client that still
      // gets in must have a pace of its own.
      EXPECT_TRUE(throttle.allowed("ana@x.org", "198.51.100.60")) << "the stranger takes the shared place";
      EXPECT_EQ(throttle.allowed("ana@x.org", c.client), c.owner);
      now += 5'000;
    }
  }
}

TEST_F(SignInThrottleTest, AnIpv6NetworkCountsAsOneAddress) {
  // Twenty interfaces of one /64 fail once each, on different accounts, and add up as a single
  // address would. The neighbouring /64 stays open.
  for (int i = 0; i < 20; ++i)
    fail("cuenta" + std::to_string(i) + "@x.org", "2001:db8:1:2::" + std::to_string(i + 1), 1);
  EXPECT_FALSE(throttle.allowed("otra@x.org", "2001:db8:1:2:abcd::1"));
  EXPECT_TRUE(throttle.allowed("otra@x.org", "2001:db8:1:3::1"));
}

TEST_F(SignInThrottleTest, SuccessForgetsThePairsFailures) {
  fail("ana@x.org", "203.0.113.5", 4);
  throttle.succeeded("ana@x.org", "203.0.113.5");
  // Without the reset these would make 8 failures, past the limit of 5; after it they count as 4.
  fail("ana@x.org", "203.0.113.5", 4);
  EXPECT_TRUE(throttle.allowed("ana@x.org", "203.0.113.5"));
}

}  // namespace
}  // namespace orvanta::auth
