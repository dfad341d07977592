#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "db/database.hpp"
#include "organizations/roles.hpp"

namespace orvanta::organizations {

// The caller's role in an organization, or nullopt when they are not a member.
std::optional<Role> find_role(db::Session& s, std::string_view organization_id, std::string_view user_id);

// Checks that the organization exists (404) and that the user is a member holding at least
// `minimum` (403). Every organization call goes through here before touching its data.
Role require_member(db::Session& s, std::string_view organization_id, std::string_view user_id,
                    Role minimum = Role::viewer);

}  // namespace orvanta::organizations
