#pragma once
#include <array>
#include <boost/json/object.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.hpp"

namespace orvanta::admin {

inline constexpr std::array<std::string_view, 6> kStaffAreas{"content", "organizations", "billing",
                                                             "users",   "moderation",    "support"};
// "superadmin" is the highest role; the others are the roles the staff screen assigns.
inline constexpr std::array<std::string_view, 6> kStaffRoles{"superadmin", "content_editor", "org_manager",
                                                             "moderator",  "support_agent",  "billing"};

bool is_staff_role(std::string_view role);
// The areas a role opens when it is assigned (a superadmin has them all).
std::vector<std::string> default_areas(std::string_view role);

struct StaffProfile {
  std::string role;
  std::vector<std::string> areas;  // in the order of kStaffAreas

  bool can(std::string_view area) const;
  bool is_superadmin() const { return role == "superadmin"; }
  // The answer of GET /api/admin/me.
  boost::json::object to_json() const;
};

// The user's staff profile, or nullopt when they are not platform staff.
std::optional<StaffProfile> find_staff(db::Session& s, const std::string& user_id);

// Refuses (403) anyone who is not staff, or who lacks `area` when one is named. Every
// /api/admin call goes through here.
StaffProfile require_staff(db::Session& s, const std::string& user_id, std::optional<std::string_view> area = {});

// Makes the user staff with this role and its default areas, replacing any earlier assignment.
void assign_staff(db::Session& s, const std::string& user_id, std::string_view role, std::int64_t now);

}  // namespace orvanta::admin
