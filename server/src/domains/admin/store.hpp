#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "admin/rules.hpp"
#include "db/database.hpp"

namespace orvanta::admin {

// The user's staff profile, or nullopt when they are not platform staff.
std::optional<StaffProfile> find_staff(db::Session& s, const std::string& user_id);

// Makes the user staff with this role and its default areas, replacing any earlier assignment.
void assign_staff(db::Session& s, const std::string& user_id, std::string_view role, std::int64_t now);

}  // namespace orvanta::admin
