#pragma once
#include "http/router.hpp"
#include "module/services.hpp"

namespace orvanta::community {

// The chat of an organization (its `chat` feature): the caller's conversations and posting a
// message, which reaches the other participants' sockets as "message:new".
void add_routes(http::Router& router, app::Services& services);

}  // namespace orvanta::community
