/*
 * Converts roles to and from the names stored in the database and used in JSON, both ways through
 * one table.
 */
#include "organizations/roles.hpp"

#include <array>
#include <utility>

namespace orvanta::organizations {
namespace {

// role_name indexes this table by the enum's numeric value, so the rows must follow the order of
// Role.
constexpr std::array<std::pair<Role, std::string_view>, 5> kRoles{{
    {Role::viewer, "viewer"},
    {Role::member, "member"},
    {Role::contributor, "contributor"},
    {Role::manager, "manager"},
    {Role::admin, "admin"},
}};

}  // namespace

std::optional<Role> parse_role(std::string_view text) {
  for (const auto& [role, name] : kRoles) {
    if (name == text) return role;
  }
  return std::nullopt;
}

std::string_view role_name(Role role) { return kRoles.at(static_cast<std::size_t>(role)).second; }

}  // namespace orvanta::organizations
