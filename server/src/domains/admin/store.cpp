/*
 * Reads and replaces staff assignments, kept as one role row plus one row per area.
 */
#include "admin/store.hpp"

#include <algorithm>

namespace orvanta::admin {

std::optional<StaffProfile> find_staff(db::Session& s, const std::string& user_id) {
  const auto found = s.execute("SELECT role FROM platform_staff WHERE user_id = $1", {user_id});
  if (found.empty()) return std::nullopt;
  StaffProfile profile{found.one().text(0), {}};
  const auto areas = s.execute("SELECT area FROM platform_staff_areas WHERE user_id = $1", {user_id});
  // Answer the areas in their fixed order, whatever order the rows come in.
  for (const auto area : kStaffAreas) {
    // Rows are matched against kStaffAreas, so a stored area outside that list would be left out.
    const bool held =
        std::any_of(areas.rows.begin(), areas.rows.end(), [area](const db::Row& row) { return row.text(0) == area; });
    if (held) profile.areas.emplace_back(area);
  }
  return profile;
}

void assign_staff(db::Session& s, const std::string& user_id, std::string_view role, std::int64_t now) {
  // Areas go first because they reference the staff row. Replacing the row restarts created_at.
  // The steps belong in one transaction, or a failure halfway would leave the user without a role
  // or areas.
  s.execute("DELETE FROM platform_staff_areas WHERE user_id = $1", {user_id});
  s.execute("DELETE FROM platform_staff WHERE user_id = $1", {user_id});
  s.execute("INSERT INTO platform_staff (user_id, role, created_at, updated_at) VALUES ($1, $2, $3, $3)",
            {user_id, std::string(role), now});
  for (const auto& area : default_areas(role)) {
    s.execute("INSERT INTO platform_staff_areas (user_id, area) VALUES ($1, $2)", {user_id, area});
  }
}

}  // namespace orvanta::admin
