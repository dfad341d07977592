#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::community {

inline constexpr std::size_t kMaxMessageCharacters = 4000;
inline constexpr std::size_t kMaxTitleCharacters = 100;
inline constexpr std::size_t kMinSearchCharacters = 2;

// The Spanish sentence when a message's text (already trimmed) cannot be sent, or nullopt.
std::optional<std::string> check_message(std::string_view content);
// A group's title (already trimmed).
std::optional<std::string> check_title(std::string_view title);
// A participant's role within a conversation.
std::optional<std::string> check_participant_role(std::string_view role);
// A search text (already trimmed).
std::optional<std::string> check_search(std::string_view query);
// A new conversation: its type and the others it names (the caller not among them).
std::optional<std::string> check_new_conversation(std::string_view type, const std::vector<std::string>& others,
                                                  const std::string& caller);

namespace text {
inline constexpr const char* unknown_conversation = "No encontramos la conversación";
inline constexpr const char* unknown_message = "No encontramos el mensaje";
inline constexpr const char* unknown_reply = "El mensaje al que respondes no existe";
inline constexpr const char* not_the_author = "Solo puedes editar tus propios mensajes";
inline constexpr const char* cannot_delete = "No puedes eliminar este mensaje";
inline constexpr const char* not_editable = "Este mensaje ya no se puede editar";
inline constexpr const char* not_a_group = "Solo los grupos se pueden administrar";
inline constexpr const char* not_a_group_manager = "Solo los administradores y moderadores del grupo pueden hacer esto";
inline constexpr const char* not_oneself = "No puedes hacer este cambio sobre ti mismo";
inline constexpr const char* last_admin = "El grupo debe conservar al menos un administrador";
inline constexpr const char* not_a_member = "Solo puedes incluir a miembros de la organización";
inline constexpr const char* already_participant = "Ya participa en esta conversación";
inline constexpr const char* not_participant = "No participa en esta conversación";
inline constexpr const char* bad_cursor = "El cursor de la página no es válido";
inline constexpr const char* user_id_missing = "Indica el usuario";
}  // namespace text

}  // namespace orvanta::community
