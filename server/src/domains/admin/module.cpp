/*
 * Declares the admin module: its schema, its routes and a seed that sets up a demo superadmin.
 */
#include "admin/module.hpp"

#include "admin/routes.hpp"
#include "admin/store.hpp"
#include "auth/public/users.hpp"
#include "core/clock.hpp"

namespace orvanta::admin {
namespace {

// The CHECK lists repeat kStaffRoles and kStaffAreas, so a new role or area must be added in both
// places. Deleting a user cascades to the staff row and on to its areas.
const char* const kSchema = R"sql(
CREATE TABLE platform_staff (
  user_id TEXT PRIMARY KEY REFERENCES users (id) ON DELETE CASCADE,
  role TEXT NOT NULL CHECK (role IN ('superadmin', 'content_editor', 'org_manager', 'moderator', 'support_agent', 'billing')),
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE TABLE platform_staff_areas (
  user_id TEXT NOT NULL REFERENCES platform_staff (user_id) ON DELETE CASCADE,
  area TEXT NOT NULL CHECK (area IN ('content', 'organizations', 'billing', 'users', 'moderation', 'support')),
  PRIMARY KEY (user_id, area)
);
)sql";

constexpr std::string_view kReportLine = "Cuenta de staff de la plataforma (superadmin): admin@demo.orvanta.test";
constexpr const char* kSuperadminEmail = "admin@demo.orvanta.test";

void seed(app::SeedContext& seed) {
  const auto now = system_now_ms();
  const auto user = auth::ensure_user(seed.db, {"Sofía", "Herrera", kSuperadminEmail, seed.demo_password}, true, now);
  seed.db.transaction([&](db::Session& s) {
    // assign_staff replaces the whole assignment, so an existing staff row is left alone when the
    // seed runs again; the account role is set each time.
    if (!find_staff(s, user.id)) assign_staff(s, user.id, "superadmin", now);
    auth::set_account_role(s, user.id, "superadmin");
  });
  seed.report.emplace_back(kReportLine);
}

}  // namespace

app::Module module() { return {"admin", {{"admin/001-staff", kSchema, std::nullopt}}, add_routes, seed}; }

}  // namespace orvanta::admin
