#pragma once
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <vector>

#include "community/conversations/message_store.hpp"
#include "community/conversations/store.hpp"

namespace orvanta::community {

boost::json::object conversation_json(const ConversationSummary& conversation);
// A message as the client reads it: a deleted message (or quoted one) carries no content.
boost::json::object message_json(const Message& message);
boost::json::array messages_json(const std::vector<Message>& messages);
// `messages` newest first and `nextCursor`, the position of an older page or null.
boost::json::object page_json(const MessagePage& page);

}  // namespace orvanta::community
