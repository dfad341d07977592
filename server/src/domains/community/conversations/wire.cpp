/*
 * Turns conversations, messages and pages of messages into the JSON the client reads. Larger
 * objects are built from smaller ones: a page from its messages, and a message or participant from
 * the shared form of a user. Missing values take two forms: fields such as title, content and
 * sender are sent as null, while lastMessage and replyTo are left out altogether.
 */
#include "community/conversations/wire.hpp"

#include <string>

#include "core/time.hpp"
#include "http/json.hpp"

namespace orvanta::community {
namespace json = boost::json;

namespace {
json::object user_json(const UserRef& user) {
  return {{"id", user.id}, {"firstName", user.first_name}, {"lastName", user.last_name}};
}
}  // namespace

json::object conversation_json(const ConversationSummary& conversation) {
  json::array participants;
  for (const auto& participant : conversation.participants)
    participants.push_back(
        json::object{{"id", participant.id}, {"user", user_json(participant.user)}, {"role", participant.role}});
  json::object object{
      {"id", conversation.id},
      {"type", conversation.type},
      {"title", http::nullable(conversation.title)},
      {"participants", std::move(participants)},
      {"unreadCount", conversation.unread_count},
  };
  // A conversation with no messages has no lastMessage key at all.
  if (const auto& last = conversation.last_message)
    object["lastMessage"] = json::object{
        {"senderName", last->sender_name}, {"content", last->content}, {"createdAt", iso_time(last->created_at)}};
  return object;
}

json::object message_json(const Message& message) {
  // The deleted flag wins over whatever text the message still holds, so content goes out as null.
  // A message without a sender has a null sender, which the schema allows once the account is
  // gone.
  json::object object{
      {"id", message.id},
      {"type", message.type},
      {"content", message.is_deleted ? json::value(nullptr) : http::nullable(message.content)},
      {"sender", message.sender ? json::value(user_json(*message.sender)) : json::value(nullptr)},
      {"createdAt", iso_time(message.created_at)},
      {"isEdited", message.is_edited},
      {"isDeleted", message.is_deleted},
      {"isPinned", message.is_pinned},
  };
  // The quote's content goes out just as it was loaded, since no deleted flag is looked at here.
  if (const auto& quote = message.reply_to)
    object["replyTo"] = json::object{
        {"id", quote->id},
        {"sender", json::object{{"firstName", quote->sender_first_name}}},
        {"content", http::nullable(quote->content)},
    };
  return object;
}

json::array messages_json(const std::vector<Message>& messages) {
  json::array list;
  for (const auto& message : messages) list.push_back(message_json(message));
  return list;
}

// The cursor is sent as a string, so position 120 becomes "120", and null means there is no
// further page to ask for.
json::object page_json(const MessagePage& page) {
  return {{"messages", messages_json(page.messages)},
          {"nextCursor", page.next_seq ? json::value(std::to_string(*page.next_seq)) : json::value(nullptr)}};
}

}  // namespace orvanta::community
