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

// A conversation as the caller's list and its detail show it.
struct ConversationSummary {
  std::string id;
  std::string type;
  std::optional<std::string> title;
  std::vector<Participant> participants;
  std::int64_t unread_count;  // messages of others the caller has not read
  std::optional<LastMessage> last_message;
};

struct NewConversation {
  std::string organization_id;
  std::string type;
  std::optional<std::string> title;
  std::optional<std::string> created_by;
  std::int64_t created_at;
  std::optional<std::string> direct_key;  // the pair of a direct conversation (see direct_key())
};

// The key that makes a direct conversation unique per pair of users, whichever of them starts it.
std::string direct_key(const std::string& a, const std::string& b);

// The caller's conversations in an organization, most recently active first: three queries
// whatever the number of conversations.
std::vector<ConversationSummary> list_conversations(db::Session& s, const std::string& organization_id,
                                                    const std::string& user_id);
// One conversation of the caller; nullopt when it is not in the organization or the caller
// takes no part in it.
std::optional<ConversationSummary> find_conversation(db::Session& s, const std::string& organization_id,
                                                     const std::string& conversation_id, const std::string& user_id);
bool conversation_in_organization(db::Session& s, const std::string& conversation_id,
                                  const std::string& organization_id);
// The user's role in the conversation; nullopt when they take no part in it.
std::optional<std::string> participant_role(db::Session& s, const std::string& conversation_id,
                                            const std::string& user_id);
// The participants' user ids.
std::vector<std::string> participant_ids(db::Session& s, const std::string& conversation_id);
std::int64_t admin_count(db::Session& s, const std::string& conversation_id);
bool is_member(db::Session& s, const std::string& organization_id, const std::string& user_id);
// "Nombre Apellido" of a user.
std::string display_name(db::Session& s, const std::string& user_id);

std::string insert_conversation(db::Session& s, const NewConversation& conversation);
// The direct conversation of a pair in an organization, made when there is none; `created` tells which.
struct DirectConversation {
  std::string id;
  bool created;
};
DirectConversation direct_conversation(db::Session& s, const std::string& organization_id, const std::string& caller,
                                       const std::string& other, std::int64_t now);
void insert_participant(db::Session& s, const std::string& conversation_id, const std::string& user_id,
                        const std::string& role, std::int64_t joined_at);
void set_title(db::Session& s, const std::string& conversation_id, const std::string& title);
void set_participant_role(db::Session& s, const std::string& conversation_id, const std::string& user_id,
                          const std::string& role);
void remove_participant(db::Session& s, const std::string& conversation_id, const std::string& user_id);

// The organization's "general" conversation, made when it has none.
std::string general_conversation(db::Session& s, const std::string& organization_id, std::int64_t now);
// Every member of the organization who is not yet in the conversation joins it.
void include_all_members(db::Session& s, const std::string& conversation_id, std::int64_t now);
// The user leaves every conversation of the organization.
void leave_organization(db::Session& s, const std::string& organization_id, const std::string& user_id);

bool has_conversations(db::Session& s, const std::string& organization_id);

}  // namespace orvanta::community
