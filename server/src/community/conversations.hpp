#pragma once
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "realtime/hub.hpp"

namespace orvanta::community {

// The caller's conversations in an organization, most recently active first, each with its
// participants, its last message and how many messages the caller has not read.
boost::json::array list_conversations(db::Session& s, const std::string& organization_id, const std::string& user_id);

// Refuses (404) a conversation outside the organization and (403) a caller who does not take part.
void require_participant(db::Session& s, const std::string& organization_id, const std::string& conversation_id,
                         const std::string& user_id);

// The participants' user ids.
std::vector<std::string> participant_ids(db::Session& s, const std::string& conversation_id);

struct NewMessage {
  std::string organization_id;
  std::string conversation_id;
  std::string sender_id;
  std::string content;  // trimmed, not empty
  std::optional<std::string> reply_to_id;
};

// Stores a message (the sender has read everything up to it) and answers it as the client
// reads it. Runs inside the caller's transaction; publishing waits for the commit.
boost::json::object store_message(db::Session& s, const NewMessage& message, std::int64_t now);

// Stores the message, then tells the other participants' sockets ("message:new").
boost::json::object post_message(db::Database& db, realtime::Hub& hub, const NewMessage& message, std::int64_t now);

// Trims spaces and line breaks at both ends.
std::string trim_text(const std::string& text);

}  // namespace orvanta::community
