/*
 * Decides who may use the platform's administration and with which areas. A role matters when it
 * is assigned: assign_staff turns it into area rows, and from then on the checks read those rows,
 * not the role's defaults. find_staff loads them into a StaffProfile, and require_staff turns a
 * missing profile or area into a 403. All the database work uses the caller's session, so it
 * belongs to the caller's transaction.
 */
#include "admin/staff.hpp"

#include <algorithm>
#include <boost/json/array.hpp>

#include "http/errors.hpp"

namespace orvanta::admin {
namespace {

constexpr std::string_view kNotStaff = "No tienes acceso a la administración de la plataforma";

}  // namespace

bool is_staff_role(std::string_view role) {
  return std::find(kStaffRoles.begin(), kStaffRoles.end(), role) != kStaffRoles.end();
}

// The names must match kStaffRoles; a role without a branch here opens no areas.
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

boost::json::object StaffProfile::to_json() const {
  boost::json::array list;
  for (const auto& area : areas) list.emplace_back(area);
  return {{"isStaff", true}, {"role", role}, {"areas", std::move(list)}};
}

std::optional<StaffProfile> find_staff(db::Session& s, const std::string& user_id) {
  const auto found = s.execute("SELECT role FROM platform_staff WHERE user_id = $1", {user_id});
  if (found.empty()) return std::nullopt;
  StaffProfile profile{found.one().text(0), {}};
  const auto areas = s.execute("SELECT area FROM platform_staff_areas WHERE user_id = $1", {user_id});
  // Answer the areas in their fixed order, whatever order the rows come in.
  for (const auto area : kStaffAreas) {
    // Going through the fixed list also drops stored areas it does not contain. Rows "support",
    // "content" come out as content, support.
    const bool held =
        std::any_of(areas.rows.begin(), areas.rows.end(), [area](const db::Row& row) { return row.text(0) == area; });
    if (held) profile.areas.emplace_back(area);
  }
  return profile;
}

StaffProfile require_staff(db::Session& s, const std::string& user_id, std::optional<std::string_view> area) {
  auto profile = find_staff(s, user_id);
  if (!profile) throw http::HttpError(403, std::string(kNotStaff));
  // Without an area, being staff is enough. A superadmin gets no shortcut and passes by holding
  // the area's row.
  if (area && !profile->can(*area)) throw http::HttpError(403, "No tienes permiso para realizar esta acción");
  return *profile;
}

void assign_staff(db::Session& s, const std::string& user_id, std::string_view role, std::int64_t now) {
  // Removing the old rows first keeps earlier areas from lingering: a moderator reassigned to
  // billing ends with billing alone. created_at starts again too.
  s.execute("DELETE FROM platform_staff_areas WHERE user_id = $1", {user_id});
  s.execute("DELETE FROM platform_staff WHERE user_id = $1", {user_id});
  s.execute("INSERT INTO platform_staff (user_id, role, created_at, updated_at) VALUES ($1, $2, $3, $3)",
            {user_id, std::string(role), now});
  for (const auto& area : default_areas(role)) {
    s.execute("INSERT INTO platform_staff_areas (user_id, area) VALUES ($1, $2)", {user_id, area});
  }
}

}  // namespace orvanta::admin
