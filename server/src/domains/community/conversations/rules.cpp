/*
 * Checks chat input against fixed limits and word lists, without a database or shared state. A
 * function gives the Spanish sentence of the first rule that fails, so the order of its tests
 * decides what the user reads, and nullopt when the value passes. Lengths come from
 * character_count, not from the byte size.
 */
#include "community/conversations/rules.hpp"

#include <algorithm>
#include <set>

#include "core/text.hpp"

namespace orvanta::community {

std::optional<std::string> check_message(std::string_view content) {
  if (content.empty()) return "El mensaje no puede estar vacío";
  // The limit itself passes: 4000 is accepted, 4001 refused. The sentence spells the number out,
  // so it must change along with kMaxMessageCharacters.
  if (character_count(content) > kMaxMessageCharacters) return "El mensaje no puede tener más de 4000 caracteres";
  return std::nullopt;
}

std::optional<std::string> check_title(std::string_view title) {
  if (title.empty() || character_count(title) > kMaxTitleCharacters)
    return "El nombre del grupo debe tener entre 1 y 100 caracteres";
  return std::nullopt;
}

std::optional<std::string> check_participant_role(std::string_view role) {
  if (role != "member" && role != "moderator" && role != "admin") return "El rol debe ser member, moderator o admin";
  return std::nullopt;
}

std::optional<std::string> check_search(std::string_view query) {
  if (character_count(query) < kMinSearchCharacters) return "Escribe al menos 2 caracteres para buscar";
  return std::nullopt;
}

std::optional<std::string> check_new_conversation(std::string_view type, const std::vector<std::string>& others,
                                                  const std::string& caller) {
  if (type != "direct" && type != "group") return "El tipo de conversación debe ser direct o group";
  if (others.empty()) return "Elige al menos a un miembro";
  if (std::find(others.begin(), others.end(), caller) != others.end()) return "No te incluyas entre los participantes";
  // The set drops repeats: a, b, a leaves 2 against 3 and is refused.
  if (std::set<std::string>(others.begin(), others.end()).size() != others.size())
    return "Cada participante se indica una sola vez";
  if (type == "direct" && others.size() != 1) return "Una conversación directa es con un solo miembro";
  return std::nullopt;
}

}  // namespace orvanta::community
