/*
 * Checks the texts of new groups and posts, returning the message to show the user, or nothing
 * when the text is acceptable; the limits are inclusive, so a name of 100 characters passes and
 * one of 101 does not.
 */
#include "community/groups/rules.hpp"

#include "core/text.hpp"

namespace orvanta::community {

std::optional<std::string> check_group(std::string_view name, std::string_view description) {
  if (name.empty() || character_count(name) > 100) return "El nombre del grupo debe tener entre 1 y 100 caracteres";
  if (character_count(description) > 500) return "La descripción no puede tener más de 500 caracteres";
  return std::nullopt;
}

std::optional<std::string> check_post(std::string_view content) {
  if (content.empty()) return "El mensaje no puede estar vacío";
  if (character_count(content) > 2000) return "El mensaje no puede tener más de 2000 caracteres";
  return std::nullopt;
}

}  // namespace orvanta::community
