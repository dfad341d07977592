#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "db/database.hpp"
#include "http/router.hpp"
#include "organizations/public/roles.hpp"

// How every call under /api/organizations/{orgId} declares who may make it: what organizations/
// offers the other domains, besides the role ladder (roles.hpp) and the membership events
// (membership_events.hpp).
namespace orvanta::organizations {

// What a call needs: at least this role, and this feature switched on for the organization
// (none for calls about the organization itself).
struct Scope {
  Role least;
  std::optional<std::string_view> feature;
};

// What the check established, for the handler.
struct Access {
  std::string organization_id;
  Role role;
};

// The options of an organization call: a signed-in caller, checked before the handler runs —
// 404 when the organization named by {orgId} does not count the caller as a member (whether
// or not it exists), 403 with the sentence to show for a role below `least` or `feature`
// switched off. Throws std::invalid_argument for a feature that does not exist.
//
//   router.add("GET", "/api/organizations/{orgId}/conversations", list, scoped(db, Role::viewer, "chat"));
http::RouteOptions scoped(db::Database& db, Role least, std::optional<std::string_view> feature = std::nullopt);

// The organization and the caller's role of a scoped call, checked before its handler.
const Access& access(const http::Context& context);

// A route's declaration; nullopt for a route that is not scoped.
std::optional<Scope> scope_of(const http::RouteOptions& options);

}  // namespace orvanta::organizations
