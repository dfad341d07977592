/*
 * Serves an organization's chat over HTTP: the caller's conversation list and the posting of a
 * message. Each handler does its database work in one transaction through the store functions,
 * then turns the returned structs into JSON outside it with the helpers above the routes. Posting
 * also hands the stored message to the realtime hub, once the transaction has returned. Both
 * routes are scoped to the viewer role and the chat feature.
 */
#include "community/routes.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <utility>

#include "community/rules.hpp"
#include "community/store.hpp"
#include "core/clock.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "organizations/public/scope.hpp"
#include "realtime/hub.hpp"

namespace orvanta::community {
namespace {

namespace json = boost::json;
using http::HttpError;
using organizations::Role;

json::object user_json(const UserRef& user) {
  return {{"id", user.id}, {"firstName", user.first_name}, {"lastName", user.last_name}};
}

// The id of a participant is that of the participation, not of the user, who is nested with an id
// of their own. The title key is in every answer, while lastMessage is added only when the
// conversation has one.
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
  if (const auto& last = conversation.last_message)
    object["lastMessage"] = json::object{
        {"senderName", last->sender_name}, {"content", last->content}, {"createdAt", iso_time(last->created_at)}};
  return object;
}

// A message as the client reads it: a deleted message (or quoted one) carries no content.
json::object message_json(const Message& message) {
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
  // A message that answers nothing has no replyTo key at all, unlike sender, which is present and
  // null when there is none.
  if (const auto& quote = message.reply_to)
    object["replyTo"] = json::object{
        {"id", quote->id},
        {"sender", json::object{{"firstName", quote->sender_first_name}}},
        {"content", quote->is_deleted ? json::value(nullptr) : http::nullable(quote->content)},
    };
  return object;
}

}  // namespace

void add_routes(http::Router& router, app::Services& services) {
  router.add(
      "GET", "/api/organizations/{orgId}/conversations",
      [&db = services.db](http::Context& c) {
        const auto conversations = db.transaction([&](db::Session& s) {
          return list_conversations(s, organizations::access(c).organization_id, c.user().user_id);
        });
        json::array list;
        for (const auto& conversation : conversations) list.push_back(conversation_json(conversation));
        return http::data_response(std::move(list));
      },
      organizations::scoped(services.db, Role::viewer, "chat"));

  router.add(
      "POST", "/api/organizations/{orgId}/conversations/{conversationId}/messages",
      [&db = services.db, &hub = services.hub](http::Context& c) {
        http::JsonFields body(c.request.body, {"content", "replyToId"});
        // Missing content becomes an empty text, so check_message refuses it just as it refuses
        // one that trimming empties.
        const NewMessage message{organizations::access(c).organization_id, c.params.text("conversationId"),
                                 c.user().user_id, trimmed(body.text("content").value_or("")), body.text("replyToId")};
        http::refuse_if(check_message(message.content));
        auto [stored, recipients] = db.transaction([&](db::Session& s) {
          // The checks run in the same transaction as the insert and before it, so a refusal
          // writes nothing. The organization comes first: a conversation of another organization
          // gets the same 404 as one that does not exist, and 403 is kept for conversations of
          // this one.
          if (!conversation_in_organization(s, message.conversation_id, message.organization_id))
            throw HttpError(404, text::unknown_conversation);
          if (!is_participant(s, message.conversation_id, message.sender_id))
            throw HttpError(403, text::not_a_participant);
          // A quote's text is sent along with the message, so a reply across conversations would
          // show its readers a message from elsewhere.
          if (message.reply_to_id && !message_in_conversation(s, *message.reply_to_id, message.conversation_id))
            throw HttpError(400, text::unknown_reply);
          auto answer = store_message(s, message, system_now_ms());
          std::vector<std::string> others;
          // The sender gets the message in the response, so only the others get the event: with
          // ana, carlos and lucia taking part and ana writing, carlos and lucia remain. The id is
          // compared before it is moved from.
          for (auto& id : participant_ids(s, message.conversation_id))
            if (id != message.sender_id) others.push_back(std::move(id));
          return std::pair{std::move(answer), std::move(others)};
        });
        const auto answer = message_json(stored);
        // After the commit, so a recipient who recounts at once already sees the message.
        hub.publish(recipients, "message:new",
                    json::object{{"conversationId", message.conversation_id}, {"message", answer}});
        return http::data_response(answer, 201);
      },
      organizations::scoped(services.db, Role::viewer, "chat"));
}

}  // namespace orvanta::community
