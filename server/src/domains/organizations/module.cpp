#include "organizations/module.hpp"

#include <array>

#include "auth/public/users.hpp"
#include "core/clock.hpp"
#include "organizations/routes.hpp"
#include "organizations/store.hpp"

namespace orvanta::organizations {
namespace {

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

struct DemoMember {
  const char* email;
  Role role;
};

// Every feature on, and members of every role.
constexpr std::array<DemoMember, 5> kChurchMembers{{
    {"ana@demo.orvanta.test", Role::admin},
    {"carlos@demo.orvanta.test", Role::manager},
    {"lucia@demo.orvanta.test", Role::contributor},
    {"mateo@demo.orvanta.test", Role::member},
    {"elena@demo.orvanta.test", Role::viewer},
}};

// Fewer sections (no chat, no worship), so switching organization shows a difference.
constexpr std::array<DemoMember, 3> kSeminaryMembers{{
    {"carlos@demo.orvanta.test", Role::admin},
    {"ana@demo.orvanta.test", Role::member},
    {"lucia@demo.orvanta.test", Role::viewer},
}};

constexpr std::string_view kReportLine =
    "Organizaciones: «Iglesia Comunidad de Gracia» (ana admin, carlos manager, lucia contributor, mateo member, "
    "elena viewer) y «Seminario Bíblico del Norte» (sin chat ni multimedia; carlos admin, ana member, lucia viewer)";

FeatureSet seminary_features() {
  auto features = FeatureSet::all_on();
  for (const auto key : {"worship", "worshipMedia", "chat", "pastoral"}) features.set(key, false);
  return features;
}

std::string user_id_for(db::Database& db, const char* email) {
  return db.read([&](db::Session& s) { return auth::find_user_by_email(s, email).value().id; });
}

void seed(app::SeedContext& seed) {
  const auto now = system_now_ms();
  auth::ensure_user(seed.db, {"Elena", "Paredes", "elena@demo.orvanta.test", seed.demo_password}, true, now);

  const auto church =
      ensure_organization(seed.db,
                          {"Iglesia Comunidad de Gracia", "comunidad-de-gracia",
                           "Congregación de demostración con todas las secciones", FeatureSet::all_on()},
                          now);
  const auto seminary = ensure_organization(seed.db,
                                            {"Seminario Bíblico del Norte", "seminario-del-norte",
                                             "Seminario de demostración sin chat ni multimedia", seminary_features()},
                                            now);
  // Joining order decides which organization a member starts in (the church) and the order of
  // the member lists.
  std::int64_t joined = now;
  for (const auto& member : kChurchMembers)
    ensure_member(seed.db, church, user_id_for(seed.db, member.email), member.role, joined++);
  for (const auto& member : kSeminaryMembers)
    ensure_member(seed.db, seminary, user_id_for(seed.db, member.email), member.role, joined++);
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
