/*
 * Holds the SQL for organizations and their members and turns rows into records. Most functions
 * work in the session they are given, so callers decide what shares a transaction; the two ensure
 * functions open their own. Roles are stored as their ladder names and feature flags as text in
 * one column. Nothing here checks permissions, publishes events or writes audit entries: callers
 * do that around these calls.
 */
#include "organizations/store.hpp"

#include "core/crypto.hpp"

namespace orvanta::organizations {
namespace {

// Starts from the membership, so an organization is found only for its members. record_from reads
// these columns by position, so both must change together; the trailing space lets callers append
// a WHERE clause directly.
constexpr const char* kRecordQuery =
    "SELECT o.id, o.name, o.slug, o.description, o.logo_url, o.enabled_features, m.role "
    "FROM organization_members m JOIN organizations o ON o.id = m.organization_id ";

// Read by position in member_from. The inner join leaves out a membership whose user row does not
// exist.
constexpr const char* kMemberQuery =
    "SELECT u.id, u.first_name, u.last_name, u.email, m.role "
    "FROM organization_members m JOIN users u ON u.id = m.user_id ";

// Stored roles are checked by the table, so one that does not parse is a broken database.
Role stored_role(const std::string& text) { return parse_role(text).value(); }

// Description and logo may be NULL and stay empty optionals; the other columns are read as plain
// text.
OrganizationRecord record_from(const db::Row& row) {
  return {row.text(0),
          row.text(1),
          row.text(2),
          row.optional_text(3),
          row.optional_text(4),
          FeatureSet::from_text(row.text(5)),
          stored_role(row.text(6))};
}

MemberRecord member_from(const db::Row& row) {
  return {row.text(0), row.text(1), row.text(2), row.text(3), stored_role(row.text(4))};
}

}  // namespace

// Lists organizations in the order the user joined them, with name and id settling equal times so
// the order stays the same between calls.
std::vector<OrganizationRecord> list_for_user(db::Session& s, const std::string& user_id) {
  const auto rows =
      s.execute(std::string(kRecordQuery) + "WHERE m.user_id = $1 ORDER BY m.created_at, o.name, o.id", {user_id});
  std::vector<OrganizationRecord> list;
  for (const auto& row : rows.rows) list.push_back(record_from(row));
  return list;
}

// Gives nullopt both when the organization does not exist and when the user is not in it; the two
// cannot be told apart here.
std::optional<OrganizationRecord> find_for_user(db::Session& s, const std::string& organization_id,
                                                const std::string& user_id) {
  const auto rows = s.execute(std::string(kRecordQuery) + "WHERE m.organization_id = $1 AND m.user_id = $2",
                              {organization_id, user_id});
  if (rows.empty()) return std::nullopt;
  return record_from(rows.one());
}

// Fetches just the role and the flags, in one query, because the guard runs it before each scoped
// call.
std::optional<Membership> find_membership(db::Session& s, const std::string& organization_id,
                                          const std::string& user_id) {
  const auto rows = s.execute(
      "SELECT m.role, o.enabled_features FROM organization_members m "
      "JOIN organizations o ON o.id = m.organization_id WHERE m.organization_id = $1 AND m.user_id = $2",
      {organization_id, user_id});
  if (rows.empty()) return std::nullopt;
  return Membership{stored_role(rows.one().text(0)), FeatureSet::from_text(rows.one().text(1))};
}

std::optional<Role> find_role(db::Session& s, const std::string& organization_id, const std::string& user_id) {
  const auto found = s.execute("SELECT role FROM organization_members WHERE organization_id = $1 AND user_id = $2",
                               {organization_id, user_id});
  if (found.empty()) return std::nullopt;
  return stored_role(found.one().text(0));
}

// Holds the organization's row until the transaction ends, so callers must take it before reading
// what they will decide on. It only holds back those who lock or write the same row; plain reads
// go on.
void lock_organization(db::Session& s, const std::string& organization_id) {
  // SQLite transactions begin IMMEDIATE and so already run one writer at a time.
  if (s.backend() == db::Backend::postgres)
    s.execute("SELECT id FROM organizations WHERE id = $1 FOR UPDATE", {organization_id});
}

// The answer can be outdated by the time of the insert, so create_organization also handles the
// constraint violation.
bool slug_taken(db::Session& s, const std::string& slug) {
  return !s.execute("SELECT 1 FROM organizations WHERE slug = $1", {slug}).empty();
}

// Adds no member, so find_for_user finds the organization for nobody until insert_member runs. $6
// is used twice, which makes the creation and update times equal at first.
std::string insert_organization(db::Session& s, const NewOrganization& organization, std::int64_t now) {
  std::string id = crypto::random_id();
  s.execute(
      "INSERT INTO organizations (id, name, slug, description, logo_url, enabled_features, created_at, updated_at) "
      "VALUES ($1, $2, $3, $4, NULL, $5, $6, $6)",
      {id, organization.name, organization.slug, db::nullable(organization.description),
       organization.features.to_text(), now});
  return id;
}

// Overwrites both columns: callers pass the current value for a field that should stay, and an
// empty description is stored as NULL.
void update_details(db::Session& s, const std::string& organization_id, const std::string& name,
                    const std::optional<std::string>& description, std::int64_t now) {
  s.execute("UPDATE organizations SET name = $1, description = $2, updated_at = $3 WHERE id = $4",
            {name, db::nullable(description), now, organization_id});
}

FeatureSet stored_features(db::Session& s, const std::string& organization_id) {
  return FeatureSet::from_text(
      s.execute("SELECT enabled_features FROM organizations WHERE id = $1", {organization_id}).one().text(0));
}

// Replaces the whole stored set, so callers build it from stored_features under lock_organization
// to keep the flags they do not change.
void save_features(db::Session& s, const std::string& organization_id, const FeatureSet& features, std::int64_t now) {
  s.execute("UPDATE organizations SET enabled_features = $1, updated_at = $2 WHERE id = $3",
            {features.to_text(), now, organization_id});
}

// Earliest members first, with the user id settling equal times.
std::vector<MemberRecord> list_members(db::Session& s, const std::string& organization_id) {
  const auto rows = s.execute(std::string(kMemberQuery) + "WHERE m.organization_id = $1 ORDER BY m.created_at, u.id",
                              {organization_id});
  std::vector<MemberRecord> list;
  for (const auto& row : rows.rows) list.push_back(member_from(row));
  return list;
}

std::optional<MemberRecord> find_member(db::Session& s, const std::string& organization_id,
                                        const std::string& user_id) {
  const auto rows = s.execute(std::string(kMemberQuery) + "WHERE m.organization_id = $1 AND m.user_id = $2",
                              {organization_id, user_id});
  if (rows.empty()) return std::nullopt;
  return member_from(rows.one());
}

// A plain insert that does not look for an existing membership; callers check with find_role
// first. The role is stored by name, which count_admins relies on.
void insert_member(db::Session& s, const std::string& organization_id, const std::string& user_id, Role role,
                   std::int64_t now) {
  s.execute("INSERT INTO organization_members (organization_id, user_id, role, created_at) VALUES ($1, $2, $3, $4)",
            {organization_id, user_id, std::string(role_name(role)), now});
}

// Matches no row, and changes nothing, when the user is not a member; the last-admin rule is the
// caller's to apply beforehand.
void set_member_role(db::Session& s, const std::string& organization_id, const std::string& user_id, Role role) {
  s.execute("UPDATE organization_members SET role = $1 WHERE organization_id = $2 AND user_id = $3",
            {std::string(role_name(role)), organization_id, user_id});
}

void delete_member(db::Session& s, const std::string& organization_id, const std::string& user_id) {
  s.execute("DELETE FROM organization_members WHERE organization_id = $1 AND user_id = $2", {organization_id, user_id});
}

// Compares with the literal name 'admin', which must stay equal to role_name(Role::admin). Use the
// count under lock_organization when a change depends on it.
std::int64_t count_admins(db::Session& s, const std::string& organization_id) {
  return s
      .execute("SELECT COUNT(*) FROM organization_members WHERE organization_id = $1 AND role = 'admin'",
               {organization_id})
      .one()
      .integer(0);
}

// Returns the id of the organization with this slug, creating it when there is none. An existing
// one is left as it is: a different name, description or feature set in the argument is ignored.
// Running it again therefore gives the same id.
std::string ensure_organization(db::Database& db, const NewOrganization& organization, std::int64_t now) {
  return db.transaction([&](db::Session& s) {
    const auto found = s.execute("SELECT id FROM organizations WHERE slug = $1", {organization.slug});
    if (!found.empty()) return found.one().text(0);
    return insert_organization(s, organization, now);
  });
}

// Adds the user only when they are not yet a member. Someone who already is keeps their role, even
// if it differs from the one asked for. Followers of MemberAdded are not told, unlike when a
// member is added through the route.
void ensure_member(db::Database& db, const std::string& organization_id, const std::string& user_id, Role role,
                   std::int64_t now) {
  db.transaction([&](db::Session& s) {
    if (find_role(s, organization_id, user_id)) return;
    insert_member(s, organization_id, user_id, role, now);
  });
}

}  // namespace orvanta::organizations
