#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "community/conversations/store.hpp"
#include "db/database.hpp"

namespace orvanta::community {

// The message a message answers; its content is gone once it is deleted.
struct Quote {
  std::string id;
  std::string sender_first_name;
  std::optional<std::string> content;
};

struct Message {
  std::string id;
  std::int64_t seq;
  std::string type;
  std::optional<std::string> content;  // none once deleted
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

inline constexpr std::int64_t kMessagePageSize = 50;
inline constexpr std::int64_t kMaxSearchHits = 50;

struct MessagePage {
  std::vector<Message> messages;         // newest first
  std::optional<std::int64_t> next_seq;  // the position to read older messages from
};

// A page of the conversation's messages older than `before` (the newest page without it). A
// position, not an offset: messages arriving meanwhile neither shift nor repeat a page.
MessagePage message_page(db::Session& s, const std::string& conversation_id, std::optional<std::int64_t> before);
std::optional<Message> find_message(db::Session& s, const std::string& conversation_id, const std::string& message_id);

// Stores a message (the sender has read everything up to it) and returns it as stored. A
// reply names a message of the same conversation: callers check first.
Message store_message(db::Session& s, const NewMessage& message, std::int64_t now);
// A notice of the server's in the conversation (a group made, someone added…).
Message store_system_message(db::Session& s, const std::string& conversation_id, const std::string& content,
                             std::int64_t now);
void edit_message(db::Session& s, const std::string& message_id, const std::string& content, std::int64_t now);
// Drops the content for good and unpins; true when it was pinned.
bool delete_message(db::Session& s, const std::string& message_id);
void set_pinned(db::Session& s, const std::string& message_id, bool pinned, std::int64_t now);
std::vector<Message> pinned_messages(db::Session& s, const std::string& conversation_id);
// Messages whose text contains the pattern (search::contains_pattern), newest first.
std::vector<Message> search_messages(db::Session& s, const std::string& conversation_id, const std::string& pattern);
// The reader has read every message up to the newest; a marker never moves back.
void mark_read(db::Session& s, const std::string& conversation_id, const std::string& user_id, std::int64_t now);
// Writes the folded search text of messages stored before it was kept.
void fold_unfolded_messages(db::Session& s);

}  // namespace orvanta::community
