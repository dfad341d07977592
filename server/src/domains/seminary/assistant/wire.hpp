#pragma once
#include <boost/json/object.hpp>
#include <cstdint>

#include "seminary/assistant/store.hpp"

// The assistant's conversations and usage as the client reads them.
namespace orvanta::seminary {

// `with_messages`: the whole conversation, as its read answers it.
boost::json::object conversation_json(const Conversation& conversation, bool with_messages);
boost::json::object message_json(const ChatMessage& message);
boost::json::object usage_json(std::int64_t used, std::int64_t limit);

}  // namespace orvanta::seminary
