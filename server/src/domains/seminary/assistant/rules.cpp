/*
 * Checks a question before it is asked and turns a conversation's first question into its title.
 * Both measure length in characters rather than bytes, so accented Spanish text is not penalised.
 */
#include "seminary/assistant/rules.hpp"

#include "core/text.hpp"

namespace orvanta::seminary {

std::optional<std::string> check_message(std::string_view message) {
  if (message.empty()) return "El mensaje es requerido";
  if (character_count(message) > kMaxMessageLength) return "El mensaje no puede superar 4000 caracteres";
  return std::nullopt;
}

std::string conversation_title(std::string_view question) {
  constexpr std::size_t kMaxTitleCharacters = 80;
  std::string line;
  bool space = false;
  for (const char c : question) {
    if (is_space(c)) {
      // Runs of whitespace become one pending space, written only before a further character, so
      // none leads or trails.
      space = !line.empty();
      continue;
    }
    if (space) line += ' ';
    space = false;
    line += c;
  }
  if (character_count(line) <= kMaxTitleCharacters) return line;
  // Cut at a character boundary, then at the last word that fits.
  std::size_t bytes = 0;
  // Keeps 77 characters, leaving room for the three dots within 80.
  for (std::size_t count = 0; bytes < line.size() && count < kMaxTitleCharacters - 3; ++count)
    bytes += decode_utf8(line, bytes).second;
  std::string cut = line.substr(0, bytes);
  // For 77 ASCII bytes, a last space at 38 or earlier is ignored and the long word is split
  // instead.
  if (const auto last_space = cut.rfind(' '); last_space != std::string::npos && last_space > bytes / 2)
    cut.resize(last_space);
  return cut + "...";
}

}  // namespace orvanta::seminary
