/*
 * Serves the HTTP routes for an organization's conversations: listing, creating and renaming them,
 * their messages, pins, search, read markers and participants. Routes that change something go
 * through changing(), which runs the handler in one transaction and publishes its announcements to
 * the hub afterwards. Handlers return an Outcome instead of publishing themselves. Apart from
 * listing, creating and fetching a conversation, handlers call require_participant or
 * require_managed_group before touching its data, so outsiders get the same 404 as for a
 * conversation that does not exist.
 */
#include "community/conversations/routes.hpp"

#include <boost/json.hpp>
#include <charconv>
#include <utility>
#include <vector>

#include "audit/log.hpp"
#include "community/conversations/message_store.hpp"
#include "community/conversations/rules.hpp"
#include "community/conversations/store.hpp"
#include "community/conversations/wire.hpp"
#include "core/clock.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "organizations/public/scope.hpp"
#include "realtime/hub.hpp"
#include "search/list_filter.hpp"
#include "search/text.hpp"

namespace orvanta::community {
namespace {

namespace json = boost::json;
using http::HttpError;
using organizations::Role;

constexpr const char* kConversations = "/api/organizations/{orgId}/conversations";
constexpr const char* kConversation = "/api/organizations/{orgId}/conversations/{conversationId}";
constexpr const char* kMessage = "/api/organizations/{orgId}/conversations/{conversationId}/messages/{messageId}";

// An event to push once the change is committed, so that whoever reacts reads the new state.
struct Announcement {
  // Ids of the users to reach, collected inside the transaction.
  std::vector<std::string> to;
  realtime::EventName event;
  json::value data;
};

// What a change hands back to changing(). A default one means success with nothing to announce,
// which handlers return when the requested state already holds.
struct Outcome {
  json::value answer = nullptr;
  std::vector<Announcement> announcements = {};
  int status = 0;  // 0: the call's usual status
};

using Change = std::function<Outcome(db::Session&, http::Context&)>;

// Runs a change in one transaction, then announces it; answers `status` with its data, or no
// content for 204.
http::RouteHandler changing(const std::shared_ptr<const CommunityContext>& context, int status, Change change) {
  return [context, status, change = std::move(change)](http::Context& c) {
    // An HttpError thrown by the change leaves this line before anything is published, so refused
    // calls announce nothing.
    auto outcome = context->db.transaction([&](db::Session& s) { return change(s, c); });
    // Announcements go out in the order in which the handler listed them.
    for (const auto& announcement : outcome.announcements)
      context->hub.publish(announcement.to, announcement.event, announcement.data);
    // A change may replace the route's status, as create_conversation does with 200 for a direct
    // conversation that already existed.
    const int answered = outcome.status != 0 ? outcome.status : status;
    if (answered == 204) return http::no_content();
    return http::data_response(std::move(outcome.answer), answered);
  };
}

const std::string& conversation_of(const http::Context& c) { return c.params.text("conversationId"); }

// The caller's role in the conversation of the path; a conversation of another organization, or
// one the caller takes no part in, does not exist for them.
std::string require_participant(db::Session& s, const http::Context& c) {
  const auto& conversation_id = conversation_of(c);
  // Checked before the role, so that a participant cannot reach a conversation through the path of
  // another organization.
  if (!conversation_in_organization(s, conversation_id, organizations::access(c).organization_id))
    throw HttpError(404, text::unknown_conversation);
  auto role = participant_role(s, conversation_id, c.user().user_id);
  if (!role) throw HttpError(404, text::unknown_conversation);
  return std::move(*role);
}

// Looks the message up within the conversation of the path, so it should follow
// require_participant. Deleted messages are returned too, and each caller decides what that means
// for it.
Message require_message(db::Session& s, const http::Context& c) {
  auto message = find_message(s, conversation_of(c), c.params.text("messageId"));
  if (!message) throw HttpError(404, text::unknown_message);
  return std::move(*message);
}

// Admins and moderators have the same powers over a group here; the role admin matters separately
// only for the last-admin rule.
bool manages_group(const std::string& role) { return role == "admin" || role == "moderator"; }

// The conversation of the path is a group the caller runs.
ConversationSummary require_managed_group(db::Session& s, const http::Context& c) {
  // Participation comes first: an outsider gets 404 and does not learn whether the conversation is
  // a group. A participant then gets 400 for a direct conversation and 403 for lacking the role.
  const auto role = require_participant(s, c);
  auto conversation =
      find_conversation(s, organizations::access(c).organization_id, conversation_of(c), c.user().user_id);
  // The result is used without a test for emptiness because require_participant has just found the
  // conversation in the same transaction.
  if (conversation->type != "group") throw HttpError(400, text::not_a_group);
  if (!manages_group(role)) throw HttpError(403, text::not_a_group_manager);
  return std::move(*conversation);
}

json::object about_message(const std::string& conversation_id, const std::string& message_id) {
  return {{"conversationId", conversation_id}, {"messageId", message_id}};
}

json::object about_participant(const std::string& conversation_id, const std::string& user_id) {
  return {{"conversationId", conversation_id}, {"userId", user_id}};
}

// A message every participant sees arrive (a notice of the server's included).
Announcement arrival(db::Session& s, const std::string& conversation_id, const Message& message) {
  // The recipients are read at the time of the call, so handlers that add or remove someone have
  // to do that before calling this.
  return {participant_ids(s, conversation_id), "message:new",
          json::object{{"conversationId", conversation_id}, {"message", message_json(message)}}};
}

// The cursor is the next_seq of an earlier page. A missing or empty one asks for the newest page;
// 0, -3 and 50abc are all refused with 400.
std::optional<std::int64_t> cursor_of(const http::Context& c) {
  const auto cursor = c.request.query_param("cursor");
  if (!cursor || cursor->empty()) return std::nullopt;
  std::int64_t seq = 0;
  const auto [end, error] = std::from_chars(cursor->data(), cursor->data() + cursor->size(), seq);
  if (error != std::errc() || end != cursor->data() + cursor->size() || seq <= 0)
    throw HttpError(400, text::bad_cursor);
  return seq;
}

// A missing field gives an empty list, while one that is not a list of strings is refused.
// Duplicates are kept and left to the caller's checks.
std::vector<std::string> text_list(const http::JsonFields& body, std::string_view name) {
  std::vector<std::string> list;
  const auto* value = body.value(name);
  if (!value) return list;
  if (!value->is_array()) throw HttpError(400, "participantIds debe ser una lista de identificadores");
  for (const auto& item : value->as_array()) {
    if (!item.is_string()) throw HttpError(400, "participantIds debe ser una lista de identificadores");
    list.emplace_back(item.as_string());
  }
  return list;
}

// Creates a direct conversation or a group. All checks run before the first write, and a direct
// conversation is looked up first so that the same two people do not get a second one.
Outcome create_conversation(db::Session& s, http::Context& c) {
  http::JsonFields body(c.request.body, {"type", "title", "participantIds"});
  const auto& organization_id = organizations::access(c).organization_id;
  const std::string& caller = c.user().user_id;
  const std::string type = body.text("type").value_or("");
  const auto others = text_list(body, "participantIds");
  // Has to come before the direct branch, which takes the first of the others without looking at
  // the size of the list.
  http::refuse_if(check_new_conversation(type, others, caller));
  const std::string title = trimmed(body.text("title").value_or(""));
  // Only groups need a title; one sent for a direct conversation is not used.
  if (type == "group") http::refuse_if(check_title(title));
  for (const auto& id : others)
    if (!is_member(s, organization_id, id)) throw HttpError(400, text::not_a_member);
  // One time for the whole call, so that the group, its participants and the first notice carry
  // the same moment.
  const auto now = system_now_ms();

  std::string id;
  if (type == "direct") {
    const auto direct = direct_conversation(s, organization_id, caller, others.front(), now);
    // Started again (by either of the two), it is the same conversation.
    if (!direct.created) return {json::object{{"id", direct.id}}, {}, 200};
    id = direct.id;
  } else {
    id = insert_conversation(s, {organization_id, "group", title, caller, now, std::nullopt});
    // The creator becomes admin, so a group starts with one. The last-admin checks in the role and
    // kick routes keep it from losing its only one.
    insert_participant(s, id, caller, "admin", now);
    for (const auto& other : others) insert_participant(s, id, other, "member", now);
    // Stored after the participants are inserted, so arrival() finds them all and the notice
    // reaches the new members too.
    const auto notice = store_system_message(s, id, display_name(s, caller) + " creó el grupo «" + title + "»", now);
    return {json::object{{"id", id}}, {arrival(s, id, notice)}};
  }
  // A new direct conversation has no message to announce. Both sides get participant:joined
  // instead, here without a userId.
  return {json::object{{"id", id}},
          {{participant_ids(s, id), "participant:joined", json::object{{"conversationId", id}}}}};
}

}  // namespace

// Registers the routes on the router. The handlers hold the shared context, so it lives at least
// as long as they do.
void add_conversation_routes(http::Router& router, const std::shared_ptr<const CommunityContext>& context) {
  // Makes the scope that each route below is registered with. Capturing by reference is enough,
  // since it is called only while the routes are being added.
  const auto chat = [&] { return organizations::scoped(context->db, Role::viewer, "chat"); };

  router.add(
      "GET", kConversations,
      [context](http::Context& c) {
        // The list is limited by organization and caller within the query, so no separate
        // participant check is needed. The JSON is built after the transaction has ended.
        const auto conversations = context->db.transaction([&](db::Session& s) {
          return list_conversations(s, organizations::access(c).organization_id, c.user().user_id);
        });
        json::array list;
        for (const auto& conversation : conversations) list.push_back(conversation_json(conversation));
        return http::data_response(std::move(list));
      },
      chat());

  // 201 is the usual answer; an existing direct conversation overrides it with 200.
  router.add("POST", kConversations, changing(context, 201, create_conversation), chat());

  router.add(
      "GET", kConversation,
      [context](http::Context& c) {
        // No call to require_participant here: the lookup takes the caller's id along with the
        // organization, and an empty result becomes the 404.
        const auto conversation = context->db.transaction([&](db::Session& s) {
          return find_conversation(s, organizations::access(c).organization_id, conversation_of(c), c.user().user_id);
        });
        if (!conversation) throw HttpError(404, text::unknown_conversation);
        return http::data_response(conversation_json(*conversation));
      },
      chat());

  router.add("PATCH", kConversation,
             changing(context, 204,
                      [](db::Session& s, http::Context& c) -> Outcome {
                        http::JsonFields body(c.request.body, {"title"});
                        const std::string title = trimmed(body.text("title").value_or(""));
                        http::refuse_if(check_title(title));
                        const auto group = require_managed_group(s, c);
                        // An unchanged title ends in 204 without a write, so repeated requests do
                        // not fill the conversation with notices.
                        if (group.title == title) return {};
                        const auto now = system_now_ms();
                        set_title(s, group.id, title);
                        const auto notice = store_system_message(
                            s, group.id,
                            display_name(s, c.user().user_id) + " cambió el nombre del grupo a «" + title + "»", now);
                        // A rename has no event of its own; participants learn of it from the
                        // notice that arrives as a message.
                        return {nullptr, {arrival(s, group.id, notice)}};
                      }),
             chat());

  router.add(
      "GET", std::string(kConversation) + "/messages",
      [context](http::Context& c) {
        // Read before the transaction, so a bad cursor is refused without touching the database.
        const auto before = cursor_of(c);
        const auto page = context->db.transaction([&](db::Session& s) {
          // Called for its check alone; the role it returns does not matter for reading.
          require_participant(s, c);
          return message_page(s, conversation_of(c), before);
        });
        return http::data_response(page_json(page));
      },
      chat());

  router.add("POST", std::string(kConversation) + "/messages",
             changing(context, 201,
                      [](db::Session& s, http::Context& c) -> Outcome {
                        http::JsonFields body(c.request.body, {"content", "replyToId"});
                        const NewMessage message{organizations::access(c).organization_id, conversation_of(c),
                                                 c.user().user_id, trimmed(body.text("content").value_or("")),
                                                 body.text("replyToId")};
                        // The text is trimmed before it is checked, so the rule applies to what
                        // will be stored.
                        http::refuse_if(check_message(message.content));
                        require_participant(s, c);
                        // The lookup needs the same conversation id, so a reply cannot quote a
                        // message from elsewhere. A deleted message can still be answered; its
                        // quote then has no content.
                        if (message.reply_to_id && !find_message(s, message.conversation_id, *message.reply_to_id))
                          throw HttpError(400, text::unknown_reply);
                        // The same JSON serves as the answer and as the event, so the sender's
                        // other windows show what this one received.
                        auto answer = message_json(store_message(s, message, system_now_ms()));
                        const auto everyone = participant_ids(s, message.conversation_id);
                        std::vector<std::string> others;
                        for (const auto& id : everyone)
                          if (id != message.sender_id) others.push_back(id);
                        // The sender's other windows get the message too; their typing line ends for the others.
                        return {
                            answer,
                            {{everyone, "message:new",
                              json::object{{"conversationId", message.conversation_id}, {"message", answer}}},
                             {others, "typing:stop", about_participant(message.conversation_id, message.sender_id)}}};
                      }),
             chat());

  router.add("PATCH", kMessage,
             changing(context, 200,
                      [](db::Session& s, http::Context& c) -> Outcome {
                        http::JsonFields body(c.request.body, {"content"});
                        const std::string content = trimmed(body.text("content").value_or(""));
                        http::refuse_if(check_message(content));
                        require_participant(s, c);
                        const auto message = require_message(s, c);
                        // A system message has no sender, so it is refused here with 403 before
                        // its type is looked at.
                        if (!message.sender || message.sender->id != c.user().user_id)
                          throw HttpError(403, text::not_the_author);
                        if (message.is_deleted || message.type == "system") throw HttpError(409, text::not_editable);
                        edit_message(s, message.id, content, system_now_ms());
                        // The answer and the event carry only the id and the new text, not the
                        // whole message.
                        const json::object edited{{"id", message.id}, {"content", content}};
                        return {edited,
                                {{participant_ids(s, conversation_of(c)), "message:edited",
                                  json::object{{"conversationId", conversation_of(c)}, {"message", edited}}}}};
                      }),
             chat());

  router.add(
      "DELETE", kMessage,
      changing(
          context, 204,
          [](db::Session& s, http::Context& c) -> Outcome {
            const auto role = require_participant(s, c);
            const auto message = require_message(s, c);
            // A repeated deletion succeeds quietly with 204. This comes before the permission
            // check, so it applies to any participant.
            if (message.is_deleted) return {};
            // False for messages without a sender.
            const bool own = message.sender && message.sender->id == c.user().user_id;
            const auto& access = organizations::access(c);
            // A role in the group or one in the organization, manager or above, is enough to
            // delete what others wrote. System messages are excluded, and as they have no sender
            // either, nobody can delete them.
            const bool moderates = message.type != "system" &&
                                   (manages_group(role) || organizations::at_least(access.role, Role::manager));
            if (!own && !moderates) throw HttpError(403, text::cannot_delete);
            const bool was_pinned = delete_message(s, message.id);
            const auto now = system_now_ms();
            // Only deletions of someone else's message go into the audit log. The entry is written
            // in the same transaction as the deletion and names the message, not its text.
            if (!own)
              audit::record(s, audit::actor_of(c),
                            {"message.deleted_moderation", access.organization_id, "message", message.id,
                             json::object{{"conversationId", conversation_of(c)}}},
                            now);
            const auto everyone = participant_ids(s, conversation_of(c));
            Outcome outcome{nullptr, {{everyone, "message:deleted", about_message(conversation_of(c), message.id)}}};
            // Deleting also clears the pin, so the lists of pinned messages need their own event,
            // sent after the deletion.
            if (was_pinned)
              outcome.announcements.push_back(
                  {everyone, "message:unpinned", about_message(conversation_of(c), message.id)});
            return outcome;
          }),
      chat());

  // Registers two routes on one path, POST to pin and DELETE to unpin. The handler copies pin,
  // because the loop variable is gone by the time a request arrives.
  for (const bool pin : {true, false})
    router.add(pin ? "POST" : "DELETE", std::string(kMessage) + "/pin",
               changing(context, 204,
                        [pin](db::Session& s, http::Context& c) -> Outcome {
                          // The role is not looked at, so any participant may pin and unpin.
                          require_participant(s, c);
                          const auto message = require_message(s, c);
                          if (message.is_deleted) throw HttpError(404, text::unknown_message);
                          // Pinning a pinned message again does nothing, so it keeps its pin time
                          // and its place in the list.
                          if (message.is_pinned == pin) return {};
                          set_pinned(s, message.id, pin, system_now_ms());
                          return {
                              nullptr,
                              {{participant_ids(s, conversation_of(c)),
                                pin ? realtime::EventName("message:pinned") : realtime::EventName("message:unpinned"),
                                about_message(conversation_of(c), message.id)}}};
                        }),
               chat());

  router.add(
      "GET", std::string(kConversation) + "/pinned",
      [context](http::Context& c) {
        const auto pinned = context->db.transaction([&](db::Session& s) {
          require_participant(s, c);
          return pinned_messages(s, conversation_of(c));
        });
        return http::data_response(messages_json(pinned));
      },
      chat());

  router.add(
      "GET", std::string(kConversation) + "/search",
      [context](http::Context& c) {
        const std::string query = trimmed(c.request.query_param("q").value_or(""));
        // Must run before the pattern is built: contains_pattern gives an optional result that is
        // used without a test, so queries yielding no pattern have to be refused here.
        http::refuse_if(check_search(query));
        std::string pattern;
        // A query that is too long for the search becomes a 400 with the search module's own text.
        try {
          pattern = *search::contains_pattern(query);
        } catch (const search::SearchTooLong& too_long) {
          throw HttpError(400, too_long.what());
        }
        // The result holds at most kMaxSearchHits messages, and there is no cursor for more.
        const auto hits = context->db.transaction([&](db::Session& s) {
          require_participant(s, c);
          return search_messages(s, conversation_of(c), pattern);
        });
        return http::data_response(messages_json(hits));
      },
      chat());

  router.add("POST", std::string(kConversation) + "/read",
             changing(context, 204,
                      [](db::Session& s, http::Context& c) -> Outcome {
                        require_participant(s, c);
                        // Marks up to the newest message at this moment, not up to one named by
                        // the client. Nothing is announced to the others.
                        mark_read(s, conversation_of(c), c.user().user_id, system_now_ms());
                        return {};
                      }),
             chat());

  router.add(
      "POST", std::string(kConversation) + "/participants",
      changing(context, 204,
               [](db::Session& s, http::Context& c) -> Outcome {
                 http::JsonFields body(c.request.body, {"userId"});
                 const std::string user_id = body.required_text("userId", text::user_id_missing);
                 const auto group = require_managed_group(s, c);
                 // Only members of the organization can be added, the same rule as when a group is
                 // created.
                 if (!is_member(s, organizations::access(c).organization_id, user_id))
                   throw HttpError(400, text::not_a_member);
                 // An existing participant is a conflict. Without this check, a moderator or admin
                 // would be added a second time as a plain member.
                 if (participant_role(s, group.id, user_id)) throw HttpError(409, text::already_participant);
                 const auto now = system_now_ms();
                 // Inserted before the recipients are collected below, so the new participant gets
                 // both the joined event and the notice.
                 insert_participant(s, group.id, user_id, "member", now);
                 const auto notice = store_system_message(
                     s, group.id, display_name(s, c.user().user_id) + " agregó a " + display_name(s, user_id), now);
                 return {nullptr,
                         {{participant_ids(s, group.id), "participant:joined", about_participant(group.id, user_id)},
                          arrival(s, group.id, notice)}};
               }),
      chat());

  router.add("PATCH", std::string(kConversation) + "/participants/{userId}/role",
             changing(context, 204,
                      [](db::Session& s, http::Context& c) -> Outcome {
                        http::JsonFields body(c.request.body, {"role"});
                        const std::string role = body.text("role").value_or("");
                        http::refuse_if(check_participant_role(role));
                        const auto group = require_managed_group(s, c);
                        const auto& user_id = c.params.text("userId");
                        // Managers cannot change their own role, so an admin cannot step down
                        // through this route.
                        if (user_id == c.user().user_id) throw HttpError(400, text::not_oneself);
                        const auto current = participant_role(s, group.id, user_id);
                        if (!current) throw HttpError(404, text::not_participant);
                        // Asking for the role already held succeeds without a write. Past this
                        // line the role really changes, so a current admin is being demoted.
                        if (*current == role) return {};
                        // Refuses to leave the group without an admin: with a count of 2 the
                        // demotion passes, with 1 it fails. As nobody can name themselves, the
                        // refusal is met by moderators; an admin acting on another admin means
                        // that there are at least two.
                        if (*current == "admin" && admin_count(s, group.id) <= 1)
                          throw HttpError(409, text::last_admin);
                        set_participant_role(s, group.id, user_id, role);
                        // A role change is neither announced nor noted in the conversation.
                        return {};
                      }),
             chat());

  router.add(
      "POST", std::string(kConversation) + "/participants/{userId}/kick",
      changing(context, 204,
               [](db::Session& s, http::Context& c) -> Outcome {
                 const auto group = require_managed_group(s, c);
                 const auto& user_id = c.params.text("userId");
                 // Removing oneself is refused here, whatever the caller's role.
                 if (user_id == c.user().user_id) throw HttpError(400, text::not_oneself);
                 const auto current = participant_role(s, group.id, user_id);
                 if (!current) throw HttpError(404, text::not_participant);
                 // The same rule as for a demotion: the only admin of a group cannot be removed.
                 if (*current == "admin" && admin_count(s, group.id) <= 1) throw HttpError(409, text::last_admin);
                 const auto now = system_now_ms();
                 // Removed before the recipients are read, so participant_ids gives only those who
                 // remain.
                 remove_participant(s, group.id, user_id);
                 const auto notice = store_system_message(
                     s, group.id, display_name(s, c.user().user_id) + " expulsó a " + display_name(s, user_id), now);
                 // The kicked member hears of it too, so their screen lets the conversation go.
                 auto to = participant_ids(s, group.id);
                 // Added by hand for the kicked event alone. The notice is addressed by arrival(),
                 // which reads the participants again, so the removed user does not receive it.
                 to.push_back(user_id);
                 return {
                     nullptr,
                     {{to, "participant:kicked", about_participant(group.id, user_id)}, arrival(s, group.id, notice)}};
               }),
      chat());
}

}  // namespace orvanta::community
