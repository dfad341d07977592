#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
};

// Every /api/admin call is refused (403, with this sentence) to anyone who is not staff, or
// who lacks `area` when one is named.
std::optional<std::string> check_staff(const std::optional<StaffProfile>& profile,
                                       std::optional<std::string_view> area = {});

}  // namespace orvanta::admin
