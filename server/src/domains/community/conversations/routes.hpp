#pragma once
#include <memory>

#include "community/context.hpp"
#include "http/router.hpp"

namespace orvanta::community {

// The chat of an organization (its `chat` feature): conversations, their participants and
// messages. Every change reaches the participants' sockets as an event once it is committed.
void add_conversation_routes(http::Router& router, const std::shared_ptr<const CommunityContext>& context);

}  // namespace orvanta::community
