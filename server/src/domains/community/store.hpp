#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace orvanta::community {

struct UserRef {
  std::string id;
  std::string first_name;
  std::string last_name;
};

struct Participant {
  std::string id;
  UserRef user;
  std::string role;  // member, moderator or admin of the conversation
};

struct LastMessage {
  std::string sender_name;  // empty for a message without a sender
  std::string content;
  std::int64_t created_at;
};

// A conversation as the caller's list shows it.
struct ConversationSummary {
  std::string id;
  std::string type;
  std::optional<std::string> title;
  std::vector<Participant> participants;
  std::int64_t unread_count;  // messages of others the caller has not read
  std::optional<LastMessage> last_message;
};

// The message a message answers.
struct Quote {
  std::string id;
  std::string sender_first_name;
  std::optional<std::string> content;
  bool is_deleted;
};

struct Message {
  std::string id;
  std::string type;
  std::optional<std::string> content;
  std::optional<UserRef> sender;
  std::int64_t created_at;
  bool is_edited;
  bool is_deleted;
  bool is_pinned;
  std::optional<Quote> reply_to;
};

struct NewMessage {
  std::string organization_id;
  std::string conversation_id;
  std::string sender_id;
  std::string content;  // trimmed, not empty
  std::optional<std::string> reply_to_id;
};

struct NewConversation {
  std::string organization_id;
  std::string type;
  std::optional<std::string> title;
  std::string created_by;
  std::int64_t created_at;
};

// The caller's conversations in an organization, most recently active first.
std::vector<ConversationSummary> list_conversations(db::Session& s, const std::string& organization_id,
                                                    const std::string& user_id);
bool conversation_in_organization(db::Session& s, const std::string& conversation_id,
                                  const std::string& organization_id);
bool is_participant(db::Session& s, const std::string& conversation_id, const std::string& user_id);
bool message_in_conversation(db::Session& s, const std::string& message_id, const std::string& conversation_id);
// The participants' user ids.
std::vector<std::string> participant_ids(db::Session& s, const std::string& conversation_id);

// Stores a message (the sender has read everything up to it) and returns it as stored. A
// reply names a message of the same conversation: callers check first.
Message store_message(db::Session& s, const NewMessage& message, std::int64_t now);

// Demo data.
bool has_conversations(db::Session& s, const std::string& organization_id);
std::string insert_conversation(db::Session& s, const NewConversation& conversation);
void insert_participant(db::Session& s, const std::string& conversation_id, const std::string& user_id,
                        const std::string& role, std::int64_t joined_at);

}  // namespace orvanta::community
