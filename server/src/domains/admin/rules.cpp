/*
 * Decides what staff may do, working on plain values with no database access.
 */
#include "admin/rules.hpp"

#include <algorithm>

namespace orvanta::admin {

bool is_staff_role(std::string_view role) {
  return std::find(kStaffRoles.begin(), kStaffRoles.end(), role) != kStaffRoles.end();
}

// An unknown role opens nothing. These are starting areas: can() looks at the areas a profile
// holds, not at its role, even for a superadmin.
std::vector<std::string> default_areas(std::string_view role) {
  if (role == "superadmin") return {kStaffAreas.begin(), kStaffAreas.end()};
  if (role == "content_editor") return {"content"};
  if (role == "org_manager") return {"organizations", "users"};
  if (role == "moderator") return {"moderation"};
  if (role == "support_agent") return {"support"};
  if (role == "billing") return {"billing"};
  return {};
}

bool StaffProfile::can(std::string_view area) const {
  return std::find(areas.begin(), areas.end(), area) != areas.end();
}

std::optional<std::string> check_staff(const std::optional<StaffProfile>& profile,
                                       std::optional<std::string_view> area) {
  // Tested first, since the area check below dereferences profile.
  if (!profile) return "No tienes acceso a la administración de la plataforma";
  if (area && !profile->can(*area)) return "No tienes permiso para realizar esta acción";
  return std::nullopt;
}

}  // namespace orvanta::admin
