#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace orvanta::community {

// A new group's name and description (both already trimmed).
std::optional<std::string> check_group(std::string_view name, std::string_view description);
// A post's text (already trimmed).
std::optional<std::string> check_post(std::string_view content);

namespace text {
inline constexpr const char* unknown_group = "No encontramos el grupo";
inline constexpr const char* join_to_post = "Únete al grupo para publicar.";
inline constexpr const char* join_to_check_in = "Únete al grupo para registrar tu avance.";
inline constexpr const char* no_plan = "Este grupo no sigue un plan de lectura.";
inline constexpr const char* already_today = "Ya completaste el día de hoy.";
inline constexpr const char* plan_finished = "Ya completaste todos los días del plan.";
}  // namespace text

}  // namespace orvanta::community
