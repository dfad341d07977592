#include "seminary/assistant/routes.hpp"

#include <boost/json.hpp>
#include <variant>

#include "core/clock.hpp"
#include "core/log.hpp"
#include "core/markup_text.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "http/later.hpp"
#include "organizations/public/scope.hpp"
#include "seminary/assistant/offline_assistant.hpp"
#include "seminary/assistant/retrieval.hpp"
#include "seminary/assistant/rules.hpp"
#include "seminary/assistant/store.hpp"
#include "seminary/assistant/wire.hpp"
#include "seminary/courses/routes.hpp"
#include "seminary/courses/store.hpp"
#include "seminary/quizzes/store.hpp"
#include "seminary/quizzes/wire.hpp"

namespace orvanta::seminary {
namespace {

namespace json = boost::json;
using http::HttpError;
using organizations::Role;

constexpr const char* kConversations = "/api/organizations/{orgId}/ai/conversations";
constexpr const char* kConversation = "/api/organizations/{orgId}/ai/conversations/{conversationId}";

constexpr std::int64_t kGeneratedPassingScore = 70;

// One use of the assistant: the organization's and the server's count for a month.
struct Use {
  std::string organization_id;
  std::string period;
};

// Counts one use for the organization and for the server (429 at either limit), together.
Use reserve_assistant_use(const SeminaryContext& seminary, const std::string& organization_id) {
  Use use{organization_id, usage_period(system_now_ms())};
  seminary.db.transaction([&](db::Session& s) {
    if (!reserve_use(s, use.organization_id, use.period, seminary.monthly_limit) ||
        !reserve_server_use(s, use.period, seminary.server_monthly_limit))
      throw HttpError(429, text::quota_reached);  // rolls back the organization's count too
  });
  return use;
}

void release_assistant_use(const SeminaryContext& seminary, const Use& use) {
  seminary.db.transaction([&](db::Session& s) {
    release_use(s, use.organization_id, use.period);
    release_server_use(s, use.period);
  });
}

// A place among the calls in flight to another server's assistant (429 at once past a cap);
// none for an assistant that works here.
CallSlots::Slot provider_slot(const SeminaryContext& seminary, const std::string& user_id) {
  if (!seminary.provider_calls) return nullptr;
  auto taken = seminary.provider_calls->take(user_id);
  if (const auto* refusal = std::get_if<CallSlots::Refusal>(&taken))
    throw HttpError(429, *refusal == CallSlots::Refusal::key ? text::own_calls_busy : text::assistant_busy);
  return std::get<CallSlots::Slot>(std::move(taken));
}

// Asks the assistant (`ask`) on one use, then makes the answer from what it said (`finish`, run in
// its own transaction after the assistant answered). The use is counted before, so requests
// racing at the limit never pass it; it is given back only when the assistant failed without
// reaching a provider, who may charge for any request it received (a 502). With another server's
// assistant the wait happens off the worker pool, within the caps of calls in flight.
template <typename Ask, typename Finish>
http::Response with_assistant_use(const std::shared_ptr<const SeminaryContext>& seminary,
                                  const std::string& organization_id, const std::string& user_id, Ask ask,
                                  Finish finish) {
  auto slot = provider_slot(*seminary, user_id);
  const Use use = reserve_assistant_use(*seminary, organization_id);
  // What the assistant said, or the step that answers its failure.
  auto asked = [seminary, use, ask = std::move(ask), finish = std::move(finish)]() -> http::AnswerStep {
    try {
      auto said = std::make_shared<decltype(ask())>(ask());
      return [finish, said] { return finish(std::move(*said)); };
    } catch (const AssistantFailure& failure) {
      log::error(std::string("assistant: ") + failure.what());
      return [seminary, use, reached = failure.provider_reached]() -> http::Response {
        if (!reached) release_assistant_use(*seminary, use);
        throw HttpError(502, text::provider_failed);
      };
    } catch (...) {
      release_assistant_use(*seminary, use);  // a fault of this server's, not a provider's answer
      throw;
    }
  };
  if (!slot) return asked()();
  return http::answer_later([asked = std::move(asked), slot = std::move(slot)]() mutable {
    auto step = asked();
    slot.reset();  // the provider is done with this call
    return step;
  });
}

Conversation own_conversation(db::Session& s, const http::Context& c) {
  auto conversation =
      find_conversation(s, organizations::access(c).organization_id, c.user().user_id, c.params.text("conversationId"));
  if (!conversation) throw HttpError(404, text::conversation_not_found);
  return std::move(*conversation);
}

// The conversation before the new question: the earlier messages and questions.
AnswerRequest answer_request(const Conversation& conversation, std::string question) {
  AnswerRequest request{std::move(question), {}, {}};
  for (const auto& message : conversation.messages) request.history.push_back({message.role, message.content});
  return request;
}

// The texts a lesson's quiz is written from: its own first, then the rest of its course.
QuizSource quiz_source(db::Session& s, const Lesson& lesson) {
  QuizSource source{lesson.title, course_title(s, lesson.course_id), {}};
  const auto lessons = course_lessons(s, lesson.course_id);
  const auto text_of = [](const Lesson& l) { return markup::plain_text(l.content.value_or("")); };
  source.texts.push_back(text_of(lesson));
  for (const auto& other : lessons)
    if (other.id != lesson.id) source.texts.push_back(text_of(other));
  return source;
}

std::string generated_title(const std::string& lesson_title) {
  const std::string title = "Quiz: " + lesson_title;
  if (character_count(title) <= kMaxTitleLength) return title;
  std::size_t bytes = 0;
  for (std::size_t count = 0; count < kMaxTitleLength; ++count) bytes += decode_utf8(title, bytes).second;
  return title.substr(0, bytes);
}

}  // namespace

void add_assistant_routes(http::Router& router, const std::shared_ptr<const SeminaryContext>& seminary) {
  const auto member = organizations::scoped(seminary->db, Role::viewer, "aiAssistant");
  const auto author = organizations::scoped(seminary->db, Role::contributor, "seminary");

  router.add(
      "GET", kConversations,
      [seminary](http::Context& c) {
        const auto conversations = seminary->db.read([&](db::Session& s) {
          return list_conversations(s, organizations::access(c).organization_id, c.user().user_id);
        });
        json::array list;
        for (const auto& conversation : conversations) list.push_back(conversation_json(conversation, false));
        return http::data_response(std::move(list));
      },
      member);

  // A conversation may be about a lesson the caller may see (the lesson widget starts one).
  router.add(
      "POST", kConversations,
      [seminary](http::Context& c) {
        const http::JsonFields body(c.request.body.empty() ? "{}" : c.request.body, {"lessonId"});
        const auto lesson_id = unless_blank(body.text("lessonId"));
        const auto& organization_id = organizations::access(c).organization_id;
        const auto conversation = seminary->db.transaction([&](db::Session& s) {
          if (lesson_id) {
            const auto lesson = find_lesson(s, organization_id, *lesson_id);
            if (!lesson || !course_visible(s, organization_id, lesson->course_id, viewer_of(c)))
              throw HttpError(404, text::lesson_not_found);
          }
          const auto id = insert_conversation(s, organization_id, c.user().user_id, lesson_id, system_now_ms());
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
        const std::string question = trimmed(body.text("message").value_or(""));
        http::refuse_if(check_message(question));
        const auto& organization_id = organizations::access(c).organization_id;
        const auto conversation = seminary->db.read([&](db::Session& s) { return own_conversation(s, c); });
        AnswerRequest request = answer_request(conversation, question);
        PassageRequest lookup{organization_id, viewer_of(c), conversation.lesson_id, question, {}};
        for (const auto& turn : request.history)
          if (turn.role == "user") lookup.earlier_questions.push_back(turn.content);

        request.found = seminary->db.read([&](db::Session& s) { return find_passages(s, lookup); });
        const auto& user_id = c.user().user_id;
        return with_assistant_use(
            seminary, organization_id, user_id, [seminary, request] { return seminary->assistant->answer(request); },
            [seminary, organization_id, user_id, conversation_id = conversation.id, question](const std::string& text) {
              return seminary->db.transaction([&](db::Session& s) {
                const auto now = system_now_ms();
                // Deleted meanwhile: nothing is stored, and the use stays counted (the provider was paid).
                if (!find_conversation(s, organization_id, user_id, conversation_id))
                  throw HttpError(404, text::conversation_not_found);
                append_exchange(s, conversation_id, question, text, now);
                const auto updated = *find_conversation(s, organization_id, user_id, conversation_id);
                return http::data_response(
                    json::object{{"conversation", conversation_json(updated, true)},
                                 {"assistantMessage", message_json(ChatMessage{"assistant", text, now})}},
                    201);
              });
            });
      },
      member);

  router.add(
      "GET", "/api/organizations/{orgId}/ai/usage",
      [seminary](http::Context& c) {
        const auto used = seminary->db.read([&](db::Session& s) {
          return usage_of(s, organizations::access(c).organization_id, usage_period(system_now_ms()));
        });
        return http::data_response(usage_json(used, seminary->monthly_limit));
      },
      member);

  // Quizzes are made this way only: it needs the seminary, not the assistant, and counts as a
  // use of the assistant.
  router.add(
      "POST", "/api/organizations/{orgId}/quizzes/generate",
      [seminary](http::Context& c) {
        const http::JsonFields body(c.request.body, {"lessonId"});
        const auto lesson_id = unless_blank(body.text("lessonId"));
        if (!lesson_id) throw HttpError(400, text::lesson_required);
        const auto& organization_id = organizations::access(c).organization_id;
        const auto [lesson, source] = seminary->db.read([&](db::Session& s) {
          auto found = find_lesson(s, organization_id, *lesson_id);
          if (!found) throw HttpError(404, text::lesson_not_found);
          auto text = quiz_source(s, *found);
          return std::pair{std::move(*found), std::move(text)};
        });
        if (quiz_sentence_count(source) < kMinQuizQuestions) throw HttpError(422, text::too_little_text);
        return with_assistant_use(
            seminary, organization_id, c.user().user_id,
            [seminary, source = source] { return seminary->assistant->write_quiz(source); },
            [seminary, organization_id, lesson = lesson,
             author_id = c.user().user_id](std::vector<QuestionFields> questions) {
              const auto quiz = seminary->db.transaction([&](db::Session& s) {
                if (!find_lesson(s, organization_id, lesson.id)) throw HttpError(404, text::lesson_not_found);
                const auto id = insert_quiz(s,
                                            {organization_id, lesson.id, generated_title(lesson.title),
                                             kGeneratedPassingScore, author_id, std::move(questions)},
                                            system_now_ms());
                return *find_quiz(s, organization_id, id);
              });
              return http::data_response(quiz_json(quiz, true), 201);
            });
      },
      author);
}

}  // namespace orvanta::seminary
