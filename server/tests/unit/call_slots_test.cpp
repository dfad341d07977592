// The caps of calls in flight: in all and per key, places given back when their call ends.
#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "core/call_slots.hpp"

namespace orvanta {
namespace {

using Refusal = CallSlots::Refusal;

bool granted(const std::variant<CallSlots::Slot, Refusal>& taken) {
  return std::holds_alternative<CallSlots::Slot>(taken);
}

TEST(CallSlots, EachCapRefusesWithItsReasonAndPlacesComeBack) {
  CallSlots slots(3, 2);
  std::vector<CallSlots::Slot> held;
  const auto take = [&](const char* key) {
    auto taken = slots.take(key);
    if (granted(taken)) held.push_back(std::get<CallSlots::Slot>(taken));
    return taken;
  };
  ASSERT_TRUE(granted(take("ana")));
  ASSERT_TRUE(granted(take("ana")));
  const auto own = take("ana");
  ASSERT_FALSE(granted(own));
  EXPECT_EQ(std::get<Refusal>(own), Refusal::key) << "a key past its own cap";
  ASSERT_TRUE(granted(take("luis")));
  const auto all = take("marta");
  ASSERT_FALSE(granted(all));
  EXPECT_EQ(std::get<Refusal>(all), Refusal::total) << "anyone past the cap in all";

  // A place comes back when its last copy goes, to its key and to the total.
  auto copy = held.front();  // ana's first call
  held.erase(held.begin());
  EXPECT_FALSE(granted(take("marta"))) << "a copy still holds the place";
  copy.reset();
  EXPECT_TRUE(granted(take("marta"))) << "the last copy gave it back";
  EXPECT_EQ(std::get<Refusal>(take("ana")), Refusal::total);
  held.clear();
  EXPECT_TRUE(granted(take("ana")));
  EXPECT_TRUE(granted(take("ana"))) << "the key's count came back too";
}

}  // namespace
}  // namespace orvanta
