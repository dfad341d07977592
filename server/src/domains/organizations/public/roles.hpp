#pragma once
#include <optional>
#include <string_view>

namespace orvanta::organizations {

// Membership roles, in ladder order: each role may do what the ones below it may.
enum class Role { viewer = 0, member = 1, contributor = 2, manager = 3, admin = 4 };

std::optional<Role> parse_role(std::string_view text);
std::string_view role_name(Role role);
inline bool at_least(Role role, Role minimum) { return static_cast<int>(role) >= static_cast<int>(minimum); }
// The role of a member added without one.
Role default_member_role();

}  // namespace orvanta::organizations
