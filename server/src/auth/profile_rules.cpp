/*
 * Normalises and checks profile edits before they reach the database. Values are trimmed first and
 * then measured, so surrounding spaces don't count towards a limit; the first failing rule, in the
 * order first name, last name, phone, bio, decides the message.
 */
#include "auth/profile_rules.hpp"

#include <array>

#include "auth/rules.hpp"

namespace orvanta::auth {
namespace {

std::optional<std::string> optional_trimmed(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  auto value = trimmed(*text);
  if (value.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::variant<ProfileChange, std::string> check_profile(const ProfileInput& input) {
  // An absent name becomes empty and fails the required check below, whereas an absent or blank
  // phone or bio becomes nullopt and skips its length check.
  ProfileChange change{trimmed(input.first_name.value_or("")), trimmed(input.last_name.value_or("")),
                       optional_trimmed(input.phone), optional_trimmed(input.bio)};
  if (change.first_name.empty()) return std::string("El nombre es requerido");
  if (character_count(change.first_name) > kMaxNameLength)
    return std::string("El nombre no puede superar 100 caracteres");
  if (change.last_name.empty()) return std::string("El apellido es requerido");
  if (character_count(change.last_name) > kMaxNameLength)
    return std::string("El apellido no puede superar 100 caracteres");
  // The limit is inclusive: a phone of 40 characters passes, one of 41 is refused.
  if (change.phone && character_count(*change.phone) > kMaxPhoneLength)
    return std::string("El teléfono no puede superar 40 caracteres");
  if (change.bio && character_count(*change.bio) > kMaxBioLength)
    return std::string("La biografía no puede superar 500 caracteres");
  return change;
}

bool is_account_role(std::string_view role) {
  static constexpr std::array<std::string_view, 4> kRoles{"student", "teacher", "admin", "superadmin"};
  // The match is exact, so "Admin" is not a role.
  for (const auto known : kRoles)
    if (role == known) return true;
  return false;
}

}  // namespace orvanta::auth
