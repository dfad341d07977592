#pragma once
#include <cstdint>
#include <string>

#include "organizations/public/roles.hpp"

// What organizations/ announces when an organization's members change (see app::DomainEvents),
// for the domains that keep something per member (conversations, staff views). Each event is
// published inside the transaction of the change, once the change is written, so a follower
// reads the new state, writes in step with it, and undoes the change by throwing.
//
//   services.events.subscribe<organizations::MemberAdded>([](db::Session& s, const auto& added) { … });
namespace orvanta::organizations {

// A user became a member: added by an admin, or the creator of a new organization (as admin).
struct MemberAdded {
  std::string organization_id;
  std::string user_id;
  Role role;
  std::int64_t at;  // when the change was made (ms since the epoch)
};

// A member's role changed; not published when the role asked for is the one they hold.
struct MemberRoleChanged {
  std::string organization_id;
  std::string user_id;
  Role from;
  Role to;
  std::int64_t at;
};

// A member left the organization (an admin removed them); `role` is the one they held.
struct MemberRemoved {
  std::string organization_id;
  std::string user_id;
  Role role;
  std::int64_t at;
};

}  // namespace orvanta::organizations
