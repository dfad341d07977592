/*
 * Checks sign-up fields and puts text into the form the checks compare. Name and email checks trim
 * first, then test; the password check takes the text as given. Lengths of names and passwords are
 * counted in code points, while the email limit is in bytes. Nothing here changes the caller's
 * text, so a caller that stores a name or address has to apply trimmed or email_key itself.
 */
#include "auth/rules.hpp"

#include <algorithm>

namespace orvanta::auth {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Emptiness and length are both judged after trimming, so a name of spaces counts as empty and
// outer spaces don't use up the 100 characters.
std::optional<std::string> check_name(std::string_view name, const char* empty_message, const char* long_message) {
  if (trimmed(name).empty()) return empty_message;
  if (character_count(trimmed(name)) > kMaxNameLength) return long_message;
  return std::nullopt;
}

}  // namespace

std::size_t character_count(std::string_view text) {
  // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts code
  // points: "ñ" is two bytes, 0xC3 0xB1, and counts once.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string trimmed(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::string email_key(std::string_view email) {
  std::string key = trimmed(email);
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(c < 0x80 ? std::tolower(c) : c); });
  return key;
}

std::optional<std::string> check_email(std::string_view email) {
  const std::string text = trimmed(email);
  if (text.empty()) return "El correo electrónico es obligatorio";
  const auto at = text.find('@');
  // Needs exactly one '@' with something before it. The none_of also refuses white space and
  // control characters inside the address, which trimming leaves in place.
  const bool shaped = at != std::string::npos && at > 0 && text.find('@', at + 1) == std::string::npos &&
                      text.size() <= 254 && std::none_of(text.begin(), text.end(), [](char c) {
                        return is_space(c) || static_cast<unsigned char>(c) < 0x20;
                      });
  if (!shaped) return "Ingresa un correo electrónico válido";
  const std::string domain = text.substr(at + 1);
  const auto dot = domain.rfind('.');
  // dot + 2 > size means nothing follows the last dot: in "a.b" the dot is at 1 and 3 > 3 is
  // false, so it passes, while "a." gives 3 > 2 and fails.
  if (dot == std::string::npos || dot == 0 || dot + 2 > domain.size() || domain.find("..") != std::string::npos ||
      domain.front() == '.' || domain.back() == '.')
    return "Ingresa un correo electrónico válido";
  return std::nullopt;
}

// Spaces count towards the length and are not trimmed, so both limits apply to the exact text
// typed.
std::optional<std::string> check_password(std::string_view password) {
  const auto length = character_count(password);
  if (length < kMinPasswordLength) return "La contraseña debe tener al menos 8 caracteres";
  if (length > kMaxPasswordLength) return "La contraseña no puede exceder 256 caracteres";
  return std::nullopt;
}

std::optional<std::string> check_first_name(std::string_view name) {
  return check_name(name, "El nombre es obligatorio", "El nombre no puede exceder 100 caracteres");
}

std::optional<std::string> check_last_name(std::string_view name) {
  return check_name(name, "El apellido es obligatorio", "El apellido no puede exceder 100 caracteres");
}

}  // namespace orvanta::auth
