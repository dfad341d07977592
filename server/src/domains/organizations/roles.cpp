/*
 * Converts roles to and from the contract's names, using a role's numeric value as its index in
 * the ladder. The static_asserts stop the build when the enumeration and the ladder disagree in
 * size, order or spelling.
 */
#include "organizations/public/roles.hpp"

#include <cstddef>

#include "contract/catalogue.hpp"

namespace orvanta::organizations {
namespace {

constexpr std::string_view ladder_name(Role role) { return contract::kRoleLadder.at(static_cast<std::size_t>(role)); }

// The enumeration follows the contract's ladder.
static_assert(contract::kRoleLadder.size() == 5);
static_assert(ladder_name(Role::viewer) == "viewer");
static_assert(ladder_name(Role::member) == "member");
static_assert(ladder_name(Role::contributor) == "contributor");
static_assert(ladder_name(Role::manager) == "manager");
static_assert(ladder_name(Role::admin) == "admin");

}  // namespace

std::optional<Role> parse_role(std::string_view text) {
  for (std::size_t i = 0; i < contract::kRoleLadder.size(); ++i)
    if (contract::kRoleLadder[i] == text) return static_cast<Role>(i);
  return std::nullopt;
}

std::string_view role_name(Role role) { return ladder_name(role); }

// value() throws std::bad_optional_access should the contract's default name ever be missing from
// its own ladder.
Role default_member_role() { return parse_role(contract::kDefaultRoleForNewMember).value(); }

}  // namespace orvanta::organizations
