#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The seminary's checks of the assistant's conversations, like those of courses: the Spanish
// sentence of the rule broken (a 400), or nullopt.
namespace orvanta::seminary {

inline constexpr std::size_t kMaxMessageLength = 4000;

std::optional<std::string> check_message(std::string_view message);

// A conversation's title from its first question: on one line, cut with "..." past 80 characters.
std::string conversation_title(std::string_view question);

namespace text {
inline constexpr const char* conversation_not_found = "Conversacion no encontrada";
inline constexpr const char* too_little_text =
    "El curso de esta leccion no tiene suficiente texto para generar un cuestionario";
inline constexpr const char* quota_reached = "La organizacion alcanzo su limite mensual de consultas IA";
inline constexpr const char* assistant_busy =
    "El asistente de IA esta atendiendo demasiadas consultas; intentalo de nuevo en unos segundos";
inline constexpr const char* own_calls_busy =
    "Ya tienes consultas en curso con el asistente de IA; espera a que terminen";
inline constexpr const char* provider_failed =
    "El asistente de IA no esta disponible en este momento, intentalo de nuevo mas tarde";
}  // namespace text

}  // namespace orvanta::seminary
