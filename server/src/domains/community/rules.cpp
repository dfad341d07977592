/*
 * Refuses a message only for being empty, so blanks must be trimmed beforehand.
 */
#include "community/rules.hpp"

namespace orvanta::community {

std::optional<std::string> check_message(std::string_view content) {
  if (content.empty()) return "El mensaje no puede estar vacío";
  return std::nullopt;
}

}  // namespace orvanta::community
