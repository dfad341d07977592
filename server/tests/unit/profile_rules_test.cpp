/*
 * Checks how a submitted profile becomes either a cleaned-up change or one error sentence, plus
 * which account role names are known. check_profile returns a variant, so the tests look at which
 * alternative it holds before they read the value. Texts are trimmed first, and the emptiness and
 * length rules then apply to what is left.
 */
#include <gtest/gtest.h>

#include "auth/rules.hpp"

namespace orvanta {
namespace {

using auth::check_profile;
using auth::ProfileChange;
using auth::ProfileInput;

// The piece may be longer than a byte: "ñ" 100 times is 100 characters in 200 bytes, which a
// std::string fill with one char could not build.
std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(ProfileRules, RefusesWithTheFirstFailingRule) {
  struct Case {
    const char* name;
    ProfileInput input;
    const char* error;  // nullptr: accepted
  };
  // Each limit is tried at its last accepted length and one beyond. With both names blank only the
  // first name's sentence comes back. The last row is 503 characters as sent and 500 once trimmed,
  // so it passes.
  const Case cases[] = {
      {"complete", {"Ana", "García", "+52 55 1234 5678", "Pastora"}, nullptr},
      {"no first name", {std::nullopt, "García", {}, {}}, "El nombre es requerido"},
      {"blank first name", {"   ", "García", {}, {}}, "El nombre es requerido"},
      {"both names blank: the first name first", {" ", " ", {}, {}}, "El nombre es requerido"},
      {"blank last name", {"Ana", "\t", {}, {}}, "El apellido es requerido"},
      {"first name of 100 characters", {repeated("ñ", 100), "García", {}, {}}, nullptr},
      {"first name of 101 characters",
       {repeated("a", 101), "García", {}, {}},
       "El nombre no puede superar 100 caracteres"},
      {"last name of 101 characters",
       {"Ana", repeated("é", 101), {}, {}},
       "El apellido no puede superar 100 caracteres"},
      {"phone of 40 characters", {"Ana", "García", repeated("9", 40), {}}, nullptr},
      {"phone of 41 characters",
       {"Ana", "García", repeated("9", 41), {}},
       "El teléfono no puede superar 40 caracteres"},
      // Counted in characters, not bytes: 500 accented letters are 1000 bytes.
      {"biography of 500 characters", {"Ana", "García", {}, repeated("á", 500)}, nullptr},
      {"biography of 501 characters",
       {"Ana", "García", {}, repeated("a", 501)},
       "La biografía no puede superar 500 caracteres"},
      {"biography of 500 characters inside spaces", {"Ana", "García", {}, "  " + repeated("a", 500) + "\n"}, nullptr},
  };
  for (const auto& c : cases) {
    const auto result = check_profile(c.input);
    if (c.error) {
      // Must be fatal, since std::get on the next line throws if the input was accepted.
      ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.name;
      EXPECT_EQ(std::get<std::string>(result), c.error) << c.name;
    } else {
      EXPECT_TRUE(std::holds_alternative<ProfileChange>(result)) << c.name;
    }
  }
}

TEST(ProfileRules, TrimsAndClearsBlankOptionalFields) {
  // A phone of only spaces ends as no phone, not as an empty string, whereas a blank name would be
  // refused.
  const auto result = check_profile({"  Ana ", " García\n", "   ", "  Sirvo en la iglesia.  "});
  ASSERT_TRUE(std::holds_alternative<ProfileChange>(result));
  const auto& change = std::get<ProfileChange>(result);
  EXPECT_EQ(change.first_name, "Ana");
  EXPECT_EQ(change.last_name, "García");
  EXPECT_FALSE(change.phone.has_value());
  EXPECT_EQ(change.bio, "Sirvo en la iglesia.");

  // A missing field and an empty one come out the same, both without a value.
  const auto cleared = std::get<ProfileChange>(check_profile({"Ana", "García", std::nullopt, ""}));
  EXPECT_FALSE(cleared.phone.has_value());
  EXPECT_FALSE(cleared.bio.has_value());
}

TEST(ProfileRules, AccountRoles) {
  for (const auto* role : {"student", "teacher", "admin", "superadmin"}) EXPECT_TRUE(auth::is_account_role(role));
  // Matching is exact, so "Student" is unknown, and "member" is a role within an organization, not
  // of an account.
  for (const auto* role : {"", "Student", "owner", "member"}) EXPECT_FALSE(auth::is_account_role(role)) << role;
}

}  // namespace
}  // namespace orvanta
