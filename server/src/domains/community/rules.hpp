#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace orvanta::community {

// The Spanish sentence when a message's text (already trimmed) cannot be sent, or nullopt.
std::optional<std::string> check_message(std::string_view content);

namespace text {
inline constexpr const char* unknown_conversation = "No encontramos la conversación";
inline constexpr const char* not_a_participant = "No participas en esta conversación";
inline constexpr const char* unknown_reply = "El mensaje al que respondes no existe";
}  // namespace text

}  // namespace orvanta::community
