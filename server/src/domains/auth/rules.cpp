/*
 * Checks and normalises what people type about themselves: addresses, passwords, names and profile
 * fields. The checks touch no database and return the sentence to show, or nothing when the value
 * passes. Names, addresses and profile texts are judged after trimming, so spaces around them
 * neither satisfy a rule nor break a limit.
 */
#include "auth/rules.hpp"

#include <algorithm>
#include <array>

#include "contract/catalogue.hpp"
#include "core/text.hpp"

namespace orvanta::auth {
namespace {

namespace messages = contract::messages;

std::optional<std::string> check_name(std::string_view name, std::string_view empty_message,
                                      std::string_view long_message) {
  if (trimmed(name).empty()) return std::string(empty_message);
  if (character_count(trimmed(name)) > kMaxNameLength) return std::string(long_message);
  return std::nullopt;
}

std::optional<std::string> optional_trimmed(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  auto value = trimmed(*text);
  if (value.empty()) return std::nullopt;
  return value;
}

}  // namespace

// Lowers ASCII letters only. Bytes from 0x80 up belong to multi-byte UTF-8 characters and stay
// untouched, so "ANA" and "ana" share a key while "É" and "é" do not.
std::string email_key(std::string_view email) {
  std::string key = trimmed(email);
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(c < 0x80 ? std::tolower(c) : c); });
  return key;
}

std::optional<std::string> check_email(std::string_view email) {
  const std::string text = trimmed(email);
  if (text.empty()) return std::string(messages::email_required);
  const auto at = text.find('@');
  // Exactly one @, not in first place, at most 254 bytes, and no spaces or control characters. The
  // cast keeps bytes above 0x7F from turning negative and passing for control characters.
  const bool shaped = at != std::string::npos && at > 0 && text.find('@', at + 1) == std::string::npos &&
                      text.size() <= 254 && std::none_of(text.begin(), text.end(), [](char c) {
                        return is_space(c) || static_cast<unsigned char>(c) < 0x20;
                      });
  if (!shaped) return std::string(messages::email_invalid);
  const std::string domain = text.substr(at + 1);
  const auto dot = domain.rfind('.');
  // The last dot needs something on both sides: "a.b" has dot 1 and size 3, and 1 + 2 > 3 is
  // false, so it passes; "a." gives 3 > 2 and fails. An empty domain stops at the first test,
  // before front() and back() would read it.
  if (dot == std::string::npos || dot == 0 || dot + 2 > domain.size() || domain.find("..") != std::string::npos ||
      domain.front() == '.' || domain.back() == '.')
    return std::string(messages::email_invalid);
  return std::nullopt;
}

std::optional<std::string> check_password(std::string_view password) {
  // Measured as typed, without trimming, so spaces at the ends count.
  const auto length = character_count(password);
  if (length < kMinPasswordLength) return std::string(messages::password_too_short);
  if (length > kMaxPasswordLength) return "La contraseña no puede exceder 256 caracteres";
  return std::nullopt;
}

std::optional<std::string> check_first_name(std::string_view name) {
  return check_name(name, messages::first_name_required, messages::first_name_too_long);
}

std::optional<std::string> check_last_name(std::string_view name) {
  return check_name(name, messages::last_name_required, messages::last_name_too_long);
}

// Normalises first and then checks in field order, so with several faults the caller gets the
// sentence of the first. A blank phone or bio becomes nullopt and skips its length rule.
std::variant<ProfileChange, std::string> check_profile(const ProfileInput& input) {
  ProfileChange change{trimmed(input.first_name.value_or("")), trimmed(input.last_name.value_or("")),
                       optional_trimmed(input.phone), optional_trimmed(input.bio)};
  if (change.first_name.empty()) return std::string(messages::profile_first_name_required);
  if (character_count(change.first_name) > kMaxNameLength)
    return std::string("El nombre no puede superar 100 caracteres");
  if (change.last_name.empty()) return std::string(messages::profile_last_name_required);
  if (character_count(change.last_name) > kMaxNameLength)
    return std::string("El apellido no puede superar 100 caracteres");
  if (change.phone && character_count(*change.phone) > kMaxPhoneLength)
    return std::string("El teléfono no puede superar 40 caracteres");
  if (change.bio && character_count(*change.bio) > kMaxBioLength)
    return std::string("La biografía no puede superar 500 caracteres");
  return change;
}

bool is_account_role(std::string_view role) {
  // Must list the same roles as the CHECK on users.account_role in the schema, or the two will
  // disagree on what can be stored.
  static constexpr std::array<std::string_view, 4> kRoles{"student", "teacher", "admin", "superadmin"};
  for (const auto known : kRoles)
    if (role == known) return true;
  return false;
}

}  // namespace orvanta::auth
