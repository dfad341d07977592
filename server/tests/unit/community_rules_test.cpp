/*
 * Checks the limits on messages, titles, searches, groups and posts, who may be in a new
 * conversation, the key of a direct pair, and the throttle for typing notices. The rule functions
 * answer with an optional sentence: none means accepted, a value is the refusal. The table looks
 * only at whether a sentence is there, so rewording one breaks nothing here. The throttle takes
 * the time as an argument, so no test has to wait.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "community/conversations/rules.hpp"
#include "community/conversations/store.hpp"
#include "community/conversations/typing.hpp"
#include "community/groups/rules.hpp"

namespace orvanta::community {
namespace {

// The rules run while the table is being built, so sentence already holds the outcome before the
// loop compares the first row.
struct Case {
  const char* name;
  std::optional<std::string> sentence;
  bool refused;
};

TEST(CommunityRules, FirstFailingRuleOfEachInput) {
  const std::string letters_4000(4000, 'a');
  // In UTF-8 "é" takes two bytes, so this is 100 characters in 200 bytes; a limit counted in bytes
  // would refuse it.
  const std::string accented_100 = [] {
    std::string s;
    for (int i = 0; i < 100; ++i) s += "é";
    return s;
  }();
  // The last argument of check_new_conversation() is the user who starts it, which is why {"a",
  // "b"} started by "a" is refused.
  const std::vector<Case> cases{
      {"empty message", check_message(""), true},
      {"4000 characters", check_message(letters_4000), false},
      {"4001 characters", check_message(letters_4000 + "b"), true},
      {"title of 100 accented letters", check_title(accented_100), false},
      {"title of 101", check_title(accented_100 + "x"), true},
      {"empty title", check_title(""), true},
      {"a known role", check_participant_role("moderator"), false},
      {"an unknown role", check_participant_role("owner"), true},
      {"search of one letter", check_search("é"), true},
      {"search of two accented letters", check_search("éa"), false},
      {"direct with one", check_new_conversation("direct", {"b"}, "a"), false},
      {"direct with two", check_new_conversation("direct", {"b", "c"}, "a"), true},
      {"with oneself", check_new_conversation("group", {"a", "b"}, "a"), true},
      {"someone twice", check_new_conversation("group", {"b", "b"}, "a"), true},
      {"nobody", check_new_conversation("group", {}, "a"), true},
      {"another type", check_new_conversation("course", {"b"}, "a"), true},
      {"group name of 100", check_group(accented_100, ""), false},
      {"group description of 501", check_group("Jóvenes", std::string(501, 'd')), true},
      {"post of 2000", check_post(std::string(2000, 'p')), false},
      {"post of 2001", check_post(std::string(2001, 'p')), true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.sentence.has_value(), c.refused) << c.name;
}

TEST(CommunityRules, ADirectPairHasOneKeyWhoeverStartsIt) {
  EXPECT_EQ(direct_key("u1", "u2"), direct_key("u2", "u1"));
  EXPECT_NE(direct_key("u1", "u2"), direct_key("u1", "u3"));
}

TEST(CommunityRules, TypingIsAnnouncedOncePerIntervalPerUserAndConversation) {
  TypingThrottle throttle;
  EXPECT_TRUE(throttle.admit("ana", "c1", 0));
  EXPECT_FALSE(throttle.admit("ana", "c1", kTypingIntervalMs - 1));
  EXPECT_TRUE(throttle.admit("ana", "c2", 1));   // another conversation
  EXPECT_TRUE(throttle.admit("luis", "c1", 1));  // another user
  // Exactly one interval after the admission at 0 is enough. The refused attempt just before it
  // did not restart the wait, but this admission does, so the next call is refused.
  EXPECT_TRUE(throttle.admit("ana", "c1", kTypingIntervalMs));
  EXPECT_FALSE(throttle.admit("ana", "c1", kTypingIntervalMs + 1));
}

}  // namespace
}  // namespace orvanta::community
