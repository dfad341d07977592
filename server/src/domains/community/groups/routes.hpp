#pragma once
#include <memory>

#include "community/context.hpp"
#include "http/router.hpp"

namespace orvanta::community {

// Groups of users across the platform: the caller's, those to discover, joining, creating, the
// daily check-in of a group's reading plan and its posts. Any signed-in user may open a group
// whose address they have; a group that is not public is only left out of discovery.
void add_group_routes(http::Router& router, const std::shared_ptr<const CommunityContext>& context);

}  // namespace orvanta::community
