/*
 * Puts the organizations module together from its schema, its routes and a demo seed. The seed
 * works in steps that need each other's ids: first the missing user, then the two organizations,
 * then the memberships that join them.
 */
#include "organizations/module.hpp"

#include <array>

#include "auth/public/users.hpp"
#include "core/clock.hpp"
#include "organizations/routes.hpp"
#include "organizations/store.hpp"

namespace orvanta::organizations {
namespace {

// The users table must exist before this runs. The primary key allows one role per user in an
// organization, and deleting either side removes the membership. That key starts with the
// organization, so looking up a user's organizations needs the separate index.
const char* const kSchema = R"sql(
CREATE TABLE organizations (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  slug TEXT NOT NULL UNIQUE,
  description TEXT,
  logo_url TEXT,
  enabled_features TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE TABLE organization_members (
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
  role TEXT NOT NULL CHECK (role IN ('viewer', 'member', 'contributor', 'manager', 'admin')),
  created_at BIGINT NOT NULL,
  PRIMARY KEY (organization_id, user_id)
);
CREATE INDEX organization_members_user ON organization_members (user_id);
)sql";

// Holds which field of DemoUsers to read rather than an id, so the tables can be constants while
// the ids are known only during the seed.
struct DemoMember {
  std::string app::DemoUsers::*user;
  Role role;
};

// Every feature on, and members of every role.
constexpr std::array<DemoMember, 5> kChurchMembers{{
    {&app::DemoUsers::ana, Role::admin},
    {&app::DemoUsers::carlos, Role::manager},
    {&app::DemoUsers::lucia, Role::contributor},
    {&app::DemoUsers::mateo, Role::member},
    {&app::DemoUsers::elena, Role::viewer},
}};

// Fewer sections (no chat, no worship), so switching organization shows a difference.
constexpr std::array<DemoMember, 3> kSeminaryMembers{{
    {&app::DemoUsers::carlos, Role::admin},
    {&app::DemoUsers::ana, Role::member},
    {&app::DemoUsers::lucia, Role::viewer},
}};

// Repeats the two member tables and the seminary's missing sections by hand, so a change there has
// to be made here too.
constexpr std::string_view kReportLine =
    "Organizaciones: «Iglesia Comunidad de Gracia» (ana admin, carlos manager, lucia contributor, mateo member, "
    "elena viewer) y «Seminario Bíblico del Norte» (sin chat ni multimedia; carlos admin, ana member, lucia viewer)";

// FeatureSet::set ignores unknown keys, so a misspelt name in this list would leave its section on
// without any error.
FeatureSet seminary_features() {
  auto features = FeatureSet::all_on();
  for (const auto key : {"worship", "worshipMedia", "chat", "pastoral"}) features.set(key, false);
  return features;
}

// Takes ana, carlos, lucia and mateo from the auth seed; leaves the organizations and elena on
// the context for the later seeds.
void seed(app::SeedContext& seed) {
  const auto now = system_now_ms();
  // Must precede the church's member loop, which reads this id.
  seed.users.elena =
      auth::ensure_user(seed.db, {"Elena", "Paredes", "elena@demo.orvanta.test", seed.demo_password}, true, now).id;

  seed.organizations.church =
      ensure_organization(seed.db,
                          {"Iglesia Comunidad de Gracia", "comunidad-de-gracia",
                           "Congregación de demostración con todas las secciones", FeatureSet::all_on()},
                          now);
  seed.organizations.seminary =
      ensure_organization(seed.db,
                          {"Seminario Bíblico del Norte", "seminario-del-norte",
                           "Seminario de demostración sin chat ni multimedia", seminary_features()},
                          now);
  // Joining order decides which organization a member starts in (the church) and the order of
  // the member lists.
  std::int64_t joined = now;
  // Each membership gets a time one higher than the last: the church takes now to now + 4, the
  // seminary now + 5 to now + 7. Ana thus joins the church at now and the seminary at now + 6.
  for (const auto& member : kChurchMembers)
    ensure_member(seed.db, seed.organizations.church, seed.users.*member.user, member.role, joined++);
  for (const auto& member : kSeminaryMembers)
    ensure_member(seed.db, seed.organizations.seminary, seed.users.*member.user, member.role, joined++);
  seed.report.emplace_back(kReportLine);
}

}  // namespace

app::Module module() {
  return {
      "organizations",
      {{"organizations/001-organizations", kSchema, std::nullopt}},
      add_routes,
      seed,
  };
}

}  // namespace orvanta::organizations
