#pragma once
#include <boost/json/array.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "db/database.hpp"
#include "organizations/features.hpp"
#include "organizations/roles.hpp"

namespace orvanta::organizations {

struct NewOrganization {
  std::string name;
  std::string slug;
  std::optional<std::string> description;
  FeatureSet features = FeatureSet::defaults();
};

// The user's organizations as the client lists them: every record with its nine feature flags
// and the user's role, oldest membership first (the first is the default choice).
boost::json::array list_for_user(db::Session& s, const std::string& user_id);

// Demo data: the organization with this slug, created when missing; returns its id.
std::string ensure_organization(db::Database& db, const NewOrganization& organization, std::int64_t now);
// Demo data: makes the user a member with this role unless they already are one.
void ensure_member(db::Database& db, const std::string& organization_id, const std::string& user_id, Role role,
                   std::int64_t now);

}  // namespace orvanta::organizations
