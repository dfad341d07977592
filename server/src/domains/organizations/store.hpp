#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "organizations/features.hpp"
#include "organizations/public/roles.hpp"
#include "organizations/rules.hpp"

namespace orvanta::organizations {

struct NewOrganization {
  std::string name;
  std::string slug;
  std::optional<std::string> description;
  FeatureSet features = FeatureSet::defaults();
};

// An organization as one of its members sees it, with their role.
struct OrganizationRecord {
  std::string id;
  std::string name;
  std::string slug;
  std::optional<std::string> description;
  std::optional<std::string> logo_url;
  FeatureSet features;
  Role role;
};

// A member as the settings screen lists them (id is the user's id).
struct MemberRecord {
  std::string id;
  std::string first_name;
  std::string last_name;
  std::string email;
  Role role;
};

// The user's organizations, oldest membership first (the first is the default choice).
std::vector<OrganizationRecord> list_for_user(db::Session& s, const std::string& user_id);
// One organization as seen by one of its members; nullopt when they are not one.
std::optional<OrganizationRecord> find_for_user(db::Session& s, const std::string& organization_id,
                                                const std::string& user_id);
// The user's membership; nullopt when the organization does not exist or they are not a member.
std::optional<Membership> find_membership(db::Session& s, const std::string& organization_id,
                                          const std::string& user_id);
// The user's role, or nullopt when they are not a member.
std::optional<Role> find_role(db::Session& s, const std::string& organization_id, const std::string& user_id);

// Makes concurrent changes to one organization's members or flags wait for each other, so a
// check made inside the transaction (at least one admin remains) still holds at its commit.
void lock_organization(db::Session& s, const std::string& organization_id);

bool slug_taken(db::Session& s, const std::string& slug);
// Inserts the organization and returns its new id. A slug taken meanwhile raises
// db::ConstraintViolation.
std::string insert_organization(db::Session& s, const NewOrganization& organization, std::int64_t now);
void update_details(db::Session& s, const std::string& organization_id, const std::string& name,
                    const std::optional<std::string>& description, std::int64_t now);
FeatureSet stored_features(db::Session& s, const std::string& organization_id);
void save_features(db::Session& s, const std::string& organization_id, const FeatureSet& features, std::int64_t now);

// Members in joining order.
std::vector<MemberRecord> list_members(db::Session& s, const std::string& organization_id);
std::optional<MemberRecord> find_member(db::Session& s, const std::string& organization_id, const std::string& user_id);
// A member already present raises db::ConstraintViolation.
void insert_member(db::Session& s, const std::string& organization_id, const std::string& user_id, Role role,
                   std::int64_t now);
void set_member_role(db::Session& s, const std::string& organization_id, const std::string& user_id, Role role);
void delete_member(db::Session& s, const std::string& organization_id, const std::string& user_id);
std::int64_t count_admins(db::Session& s, const std::string& organization_id);

// Demo data: the organization with this slug, created when missing; returns its id.
std::string ensure_organization(db::Database& db, const NewOrganization& organization, std::int64_t now);
// Demo data: makes the user a member with this role unless they already are one.
void ensure_member(db::Database& db, const std::string& organization_id, const std::string& user_id, Role role,
                   std::int64_t now);

}  // namespace orvanta::organizations
