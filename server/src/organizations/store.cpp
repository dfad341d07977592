/*
 * Reads a user's organizations as JSON and creates demo organizations and memberships when they
 * are missing. list_for_user works in the caller's session, while each ensure function opens its
 * own transaction and changes nothing when the row exists, so a seed can run again.
 */
#include "organizations/store.hpp"

#include <boost/json/object.hpp>

#include "core/crypto.hpp"

namespace orvanta::organizations {

namespace json = boost::json;

json::array list_for_user(db::Session& s, const std::string& user_id) {
  // The column order here fixes the indexes used below. Name and id break ties between memberships
  // created in the same millisecond, which keeps the list stable.
  const auto rows = s.execute(
      "SELECT o.id, o.name, o.slug, o.description, o.logo_url, o.enabled_features, m.role "
      "FROM organization_members m JOIN organizations o ON o.id = m.organization_id "
      "WHERE m.user_id = $1 ORDER BY m.created_at, o.name, o.id",
      {user_id});
  json::array list;
  for (const auto& row : rows.rows) {
    auto optional_text = [&row](std::size_t i) -> json::value {
      const auto value = row.optional_text(i);
      return value ? json::value(*value) : json::value(nullptr);
    };
    // Feature flags pass through FeatureSet instead of being copied as stored, so a key absent
    // from the stored text still appears, with its default.
    list.push_back(json::object{
        {"id", row.text(0)},
        {"name", row.text(1)},
        {"slug", row.text(2)},
        {"description", optional_text(3)},
        {"logoUrl", optional_text(4)},
        {"enabledFeatures", FeatureSet::from_text(row.text(5)).to_json()},
        {"role", row.text(6)},
    });
  }
  return list;
}

std::string ensure_organization(db::Database& db, const NewOrganization& organization, std::int64_t now) {
  return db.transaction([&](db::Session& s) {
    const auto found = s.execute("SELECT id FROM organizations WHERE slug = $1", {organization.slug});
    // An existing organization keeps its name, description and features, even where the argument
    // differs.
    if (!found.empty()) return found.one().text(0);
    const std::string id = crypto::random_id();
    const db::Param description = organization.description ? db::Param(*organization.description) : db::Param(nullptr);
    s.execute(
        "INSERT INTO organizations (id, name, slug, description, logo_url, enabled_features, created_at, updated_at) "
        "VALUES ($1, $2, $3, $4, NULL, $5, $6, $6)",
        {id, organization.name, organization.slug, description, organization.features.to_text(), now});
    return id;
  });
}

void ensure_member(db::Database& db, const std::string& organization_id, const std::string& user_id, Role role,
                   std::int64_t now) {
  db.transaction([&](db::Session& s) {
    const auto found = s.execute("SELECT 1 FROM organization_members WHERE organization_id = $1 AND user_id = $2",
                                 {organization_id, user_id});
    // An existing member keeps their current role, even if it is not the one asked for.
    if (!found.empty()) return;
    s.execute("INSERT INTO organization_members (organization_id, user_id, role, created_at) VALUES ($1, $2, $3, $4)",
              {organization_id, user_id, std::string(role_name(role)), now});
  });
}

}  // namespace orvanta::organizations
