// The assistant's conversations, each reachable by its own user only, and the monthly usage.
#include <boost/json.hpp>

#include "core/clock.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "organizations/public/scope.hpp"
#include "seminary/assistant_store.hpp"
#include "seminary/retrieval.hpp"
#include "seminary/routes.hpp"
#include "seminary/rules.hpp"
#include "seminary/store.hpp"
#include "seminary/wire.hpp"

namespace orvanta::seminary {
namespace {

namespace json = boost::json;
using http::HttpError;
using organizations::Role;

// The {orgId} and {conversationId} segments are route parameters; own_conversation reads the
// latter by that exact name.
constexpr const char* kConversations = "/api/organizations/{orgId}/ai/conversations";
constexpr const char* kConversation = "/api/organizations/{orgId}/ai/conversations/{conversationId}";

// Loads the conversation named in the path for the signed-in user. One that belongs to somebody
// else gives the same 404 as one that does not exist, so the answer does not reveal which it was.
// Throwing inside a transaction callback also keeps the statements after it from running.
Conversation own_conversation(db::Session& s, const http::Context& c) {
  auto conversation =
      find_conversation(s, organizations::access(c).organization_id, c.user().user_id, c.params.text("conversationId"));
  if (!conversation) throw HttpError(404, text::conversation_not_found);
  return std::move(*conversation);
}

// The conversation before the new question: the earlier messages and questions.
AnswerRequest answer_request(const Conversation& conversation, std::string question) {
  // The history holds only what was stored before, so the new question is not in it twice. The
  // context stays empty until the message handler has gathered it.
  AnswerRequest request{std::move(question), {}, {}};
  for (const auto& message : conversation.messages) request.history.push_back({message.role, message.content});
  return request;
}

}  // namespace

// The handlers capture the shared pointer by value, so the object they work with lives as long as
// the routes do.
void add_assistant_routes(http::Router& router, const std::shared_ptr<const Seminary>& seminary) {
  // Every route below is registered with this same guard, and the handlers read the organization
  // from organizations::access rather than from the path.
  const auto member = organizations::scoped(seminary->db, Role::viewer, "aiAssistant");

  router.add(
      "GET", kConversations,
      [seminary](http::Context& c) {
        const auto conversations = seminary->db.read([&](db::Session& s) {
          return list_conversations(s, organizations::access(c).organization_id, c.user().user_id);
        });
        json::array list;
        // Lists leave the messages out; list_conversations does not load them either.
        for (const auto& conversation : conversations) list.push_back(conversation_json(conversation, false));
        return http::data_response(std::move(list));
      },
      member);

  // A conversation may be about a lesson the caller may see (the lesson widget starts one).
  router.add(
      "POST", kConversations,
      [seminary](http::Context& c) {
        // An empty body counts as an empty object, so a conversation can be started without
        // sending any JSON.
        const http::JsonFields body(c.request.body.empty() ? "{}" : c.request.body, {"lessonId"});
        const auto lesson_id = unless_blank(body.text("lessonId"));
        const auto& organization_id = organizations::access(c).organization_id;
        // The lesson check, the insert and the read back share one transaction, so a refused
        // lesson leaves no conversation behind.
        const auto conversation = seminary->db.transaction([&](db::Session& s) {
          if (lesson_id) {
            const auto lesson = find_lesson(s, organization_id, *lesson_id);
            // A lesson in a course the viewer may not see is answered like a missing one.
            if (!lesson || !course_visible(s, organization_id, lesson->course_id, viewer_of(c)))
              throw HttpError(404, text::lesson_not_found);
          }
          const auto id = insert_conversation(s, organization_id, c.user().user_id, lesson_id, system_now_ms());
          // Dereferenced without a check because the row was inserted just above, in this
          // transaction and for this same user. Reading it back gives the response the stored
          // title and times.
          return *find_conversation(s, organization_id, c.user().user_id, id);
        });
        return http::data_response(conversation_json(conversation, true), 201);
      },
      member);

  router.add(
      "GET", kConversation,
      [seminary](http::Context& c) {
        const auto conversation = seminary->db.read([&](db::Session& s) { return own_conversation(s, c); });
        return http::data_response(conversation_json(conversation, true));
      },
      member);

  router.add(
      "DELETE", kConversation,
      [seminary](http::Context& c) {
        // No read comes first: the delete itself reports whether the user had the conversation,
        // and false becomes the 404 below.
        const bool deleted = seminary->db.transaction([&](db::Session& s) {
          return delete_conversation(s, organizations::access(c).organization_id, c.user().user_id,
                                     c.params.text("conversationId"));
        });
        if (!deleted) throw HttpError(404, text::conversation_not_found);
        return http::no_content();
      },
      member);

  // The question and its answer are stored together once the answer exists, and counted then.
  router.add(
      "POST", "/api/organizations/{orgId}/ai/conversations/{conversationId}/messages",
      [seminary](http::Context& c) {
        const http::JsonFields body(c.request.body, {"message"});
        // Trimming precedes the check, so the limit applies to the text that is stored and sent. A
        // missing message becomes an empty string and is refused as required.
        const std::string question = trimmed(body.text("message").value_or(""));
        http::refuse_if(check_message(question));
        const auto& organization_id = organizations::access(c).organization_id;
        // Read before any use of the assistant is involved, so an unknown conversation ends in a
        // 404 at once. This snapshot also fixes the history: an exchange stored meanwhile by
        // another request is not part of it.
        const auto conversation = seminary->db.read([&](db::Session& s) { return own_conversation(s, c); });
        AnswerRequest request = answer_request(conversation, question);
        // The lookup gets the conversation's lesson, if it has one, and the earlier questions but
        // not the assistant's answers.
        ContextRequest lookup{organization_id, viewer_of(c), conversation.lesson_id, question, {}};
        for (const auto& turn : request.history)
          if (turn.role == "user") lookup.earlier_questions.push_back(turn.content);

        // The callback covers everything from gathering the context to storing the exchange, and
        // its result is what the response is built from. An exception from any step leaves the
        // exchange unstored.
        const auto [updated, answer] = with_assistant_use(*seminary, organization_id, [&] {
          request.context = seminary->db.read([&](db::Session& s) { return gather_context(s, lookup); });
          // Called between the read and the transaction, not inside either, so no database session
          // of this handler stays open while the answer is awaited.
          const std::string text = seminary->assistant->answer(request);
          return seminary->db.transaction([&](db::Session& s) {
            // One time serves both stored messages and the returned one, so the assistantMessage
            // in the response matches its stored copy.
            const auto now = system_now_ms();
            own_conversation(s, c);  // still there: deleted meanwhile, nothing is stored
            append_exchange(s, conversation.id, question, text, now);
            // Read again after the write, so the response carries the new title and any exchange
            // stored by another request since the first read.
            return std::pair{own_conversation(s, c), ChatMessage{"assistant", text, now}};
          });
        });
        return http::data_response(json::object{{"conversation", conversation_json(updated, true)},
                                                {"assistantMessage", message_json(answer)}},
                                   201);
      },
      member);

  router.add(
      "GET", "/api/organizations/{orgId}/ai/usage",
      [seminary](http::Context& c) {
        const auto used = seminary->db.read([&](db::Session& s) {
          // The period is computed from the current time on each request, so the figure starts
          // from zero when a new UTC month begins.
          return usage_of(s, organizations::access(c).organization_id, usage_period(system_now_ms()));
        });
        // Reports the organization's own limit; the limit for the whole server is not shown here.
        return http::data_response(usage_json(used, seminary->monthly_limit));
      },
      member);
}

}  // namespace orvanta::seminary
