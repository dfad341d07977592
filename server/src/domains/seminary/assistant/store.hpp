#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"

// The assistant's conversations, each its user's own, and the organization's monthly usage.
namespace orvanta::seminary {

struct ChatMessage {
  std::string role;  // "user" or "assistant"
  std::string content;
  std::int64_t created_at;
};

struct Conversation {
  std::string id;
  std::string title;
  std::optional<std::string> lesson_id;
  std::int64_t created_at;
  std::int64_t updated_at;
  std::vector<ChatMessage> messages;  // in order; empty in lists
};

// The title of a conversation before its first question.
inline constexpr const char* kNewConversationTitle = "Nueva conversacion";

// The user's conversations in the organization, most recently active first.
std::vector<Conversation> list_conversations(db::Session& s, const std::string& organization_id,
                                             const std::string& user_id);
// One of the user's conversations with its messages; nullopt for anyone else's.
std::optional<Conversation> find_conversation(db::Session& s, const std::string& organization_id,
                                              const std::string& user_id, const std::string& conversation_id);
std::string insert_conversation(db::Session& s, const std::string& organization_id, const std::string& user_id,
                                const std::optional<std::string>& lesson_id, std::int64_t now);
// Returns whether the user had such a conversation.
bool delete_conversation(db::Session& s, const std::string& organization_id, const std::string& user_id,
                         const std::string& conversation_id);
// Stores a question with its answer; the first question also titles the conversation.
void append_exchange(db::Session& s, const std::string& conversation_id, const std::string& question,
                     const std::string& answer, std::int64_t now);

// Monthly usage: `period` is the calendar month, "2026-03".
std::string usage_period(std::int64_t now);
std::int64_t usage_of(db::Session& s, const std::string& organization_id, const std::string& period);
// Counts one use unless `limit` uses are counted already; returns whether it counted. Holds
// when requests race: the count never passes the limit. `before_writing` runs before it writes
// anything (a test puts a competing reservation there).
bool reserve_use(db::Session& s, const std::string& organization_id, const std::string& period, std::int64_t limit,
                 const std::function<void()>& before_writing = {});
// Gives back a use reserved for work that failed.
void release_use(db::Session& s, const std::string& organization_id, const std::string& period);
// The same for the uses of the whole server, whatever the organization.
bool reserve_server_use(db::Session& s, const std::string& period, std::int64_t limit);
void release_server_use(db::Session& s, const std::string& period);

}  // namespace orvanta::seminary
