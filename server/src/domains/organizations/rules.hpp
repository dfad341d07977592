#pragma once
#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "organizations/features.hpp"
#include "organizations/public/roles.hpp"

namespace orvanta::organizations {

inline constexpr std::size_t kMaxNameLength = 120;
inline constexpr std::size_t kMaxSlugLength = 64;
inline constexpr std::size_t kMaxDescriptionLength = 500;

// Each check takes trimmed text and returns the Spanish sentence of the first rule it breaks.
std::optional<std::string> check_name(std::string_view name);
// Lower-case letters and digits in groups joined by single hyphens: "iglesia-bautista-2".
std::optional<std::string> check_slug(std::string_view slug);
std::optional<std::string> check_description(std::string_view description);

// Why a request is refused: the status to answer with and the sentence to show.
struct Refusal {
  int status;
  std::string message;
};

// Applies a features body (the map of flags) to the stored flags. Every key must be a known
// feature with a boolean value (400); keys left out keep their stored value. `pastoral` is
// switched only by platform staff, so a body that would change it is refused (403).
std::variant<FeatureSet, Refusal> apply_feature_map(const FeatureSet& stored, const boost::json::value& body);

// Whether changing a member who holds `current` to `next` (nullopt: removing them) would leave
// an organization that now has `admins` admins without any.
bool leaves_without_admin(Role current, std::optional<Role> next, std::int64_t admins);

// Sentences of the check every organization call passes before its handler.
namespace text {
inline constexpr const char* not_found = "No encontramos la organización";
inline constexpr const char* role_too_low = "No tienes permiso para realizar esta acción";
inline constexpr const char* feature_off = "Esta sección no está activada en esta organización";
}  // namespace text

// A caller's role in an organization and the organization's switched-on features.
struct Membership {
  Role role;
  FeatureSet features;
};

// Whether a caller may make a call that needs at least `least` and, when named, `feature`
// switched on: one who is not a member (no membership, whether or not the organization exists)
// gets 404, so outsiders are not told which organizations exist; a role too low or a feature
// switched off get 403.
std::optional<Refusal> check_access(const std::optional<Membership>& membership, Role least,
                                    std::optional<std::string_view> feature);

}  // namespace orvanta::organizations
