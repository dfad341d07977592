/*
 * Checks the account form rules and the normalised email key as pure functions, without a server
 * or database. Each field check returns the message for its first broken rule, or nothing when the
 * value is accepted, so the exact Spanish wording is part of what is tested.
 */
#include "auth/rules.hpp"

#include <gtest/gtest.h>

namespace {
using namespace orvanta::auth;

TEST(AuthRules, FirstFailingRuleOfEachField) {
  struct Case {
    const char* what;
    std::optional<std::string> result;
    std::optional<std::string> expected;
  };
  const std::string hundred(100, 'a');
  // Each "á" takes two bytes in UTF-8, so this is 200 bytes but 100 characters. A limit counted in
  // bytes would wrongly refuse it.
  const std::string hundred_accented = [] {
    std::string s;
    for (int i = 0; i < 100; ++i) s += "á";
    return s;
  }();
  // The checks run while the table is built. Lengths are tried on both sides of each limit: seven
  // "ñ" are 14 bytes and must still be too short, and eight are just enough. Blank names count as
  // empty, while spaces around an email are tolerated and spaces inside it are not.
  const Case cases[] = {
      {"empty password", check_password(""), "La contraseña debe tener al menos 8 caracteres"},
      {"seven characters", check_password("1234567"), "La contraseña debe tener al menos 8 caracteres"},
      {"eight characters", check_password("12345678"), std::nullopt},
      {"eight accented counted as characters", check_password("ññññññññ"), std::nullopt},
      {"seven accented", check_password("ñññññññ"), "La contraseña debe tener al menos 8 caracteres"},
      {"too long", check_password(std::string(257, 'x')), "La contraseña no puede exceder 256 caracteres"},
      {"empty first name", check_first_name(""), "El nombre es obligatorio"},
      {"blank first name", check_first_name("   "), "El nombre es obligatorio"},
      {"100 characters", check_first_name(hundred), std::nullopt},
      {"100 accented characters", check_first_name(hundred_accented), std::nullopt},
      {"101 characters", check_first_name(hundred + "b"), "El nombre no puede exceder 100 caracteres"},
      {"empty last name", check_last_name(""), "El apellido es obligatorio"},
      {"101 last name", check_last_name(hundred + "b"), "El apellido no puede exceder 100 caracteres"},
      {"empty email", check_email(""), "El correo electrónico es obligatorio"},
      {"no at", check_email("ana.example.com"), "Ingresa un correo electrónico válido"},
      {"no domain dot", check_email("ana@example"), "Ingresa un correo electrónico válido"},
      {"two ats", check_email("a@b@example.com"), "Ingresa un correo electrónico válido"},
      {"space inside", check_email("an a@example.com"), "Ingresa un correo electrónico válido"},
      {"double dot", check_email("ana@example..com"), "Ingresa un correo electrónico válido"},
      {"valid", check_email("ana.garcia+x@iglesia.org.mx"), std::nullopt},
      {"valid with spaces around", check_email("  ana@example.com "), std::nullopt},
  };
  // EXPECT lets the remaining cases run after a failure, and the label tells which one failed.
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

TEST(AuthRules, EmailKeyIgnoresCaseAndSpaces) {
  // Only the outer spaces and the letter case go; the dot in the local part stays, so addresses
  // that differ by a dot have different keys.
  EXPECT_EQ(email_key(" Ana.Garcia@Example.COM "), "ana.garcia@example.com");
  EXPECT_EQ(email_key("ANA@example.com"), email_key("ana@EXAMPLE.com"));
}

}  // namespace
