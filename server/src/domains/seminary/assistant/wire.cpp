/*
 * Builds the JSON that clients receive for conversations, messages and usage. Times are stored as
 * integers and leave through iso_time.
 */
#include "seminary/assistant/wire.hpp"

#include <algorithm>
#include <boost/json.hpp>

#include "core/time.hpp"
#include "http/json.hpp"

namespace orvanta::seminary {
namespace {
namespace json = boost::json;
}  // namespace

json::object message_json(const ChatMessage& message) {
  return {{"role", message.role}, {"content", message.content}, {"timestamp", iso_time(message.created_at)}};
}

json::object conversation_json(const Conversation& conversation, bool with_messages) {
  json::object object{{"id", conversation.id},
                      {"title", conversation.title},
                      {"lessonId", http::nullable(conversation.lesson_id)},
                      {"createdAt", iso_time(conversation.created_at)},
                      {"updatedAt", iso_time(conversation.updated_at)}};
  // Without messages the key is absent rather than an empty array, so a list entry cannot be
  // mistaken for a conversation with no messages.
  if (with_messages) {
    json::array messages;
    for (const auto& message : conversation.messages) messages.push_back(message_json(message));
    object["messages"] = std::move(messages);
  }
  return object;
}

// The remainder stops at zero: 12 used of a limit of 10, as after the limit is lowered, gives 0
// rather than -2.
json::object usage_json(std::int64_t used, std::int64_t limit) {
  return {{"used", used}, {"limit", limit}, {"remaining", std::max<std::int64_t>(limit - used, 0)}};
}

}  // namespace orvanta::seminary
