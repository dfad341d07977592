/*
 * Serves an organization's chat: lists a user's conversations with unread counts, stores new
 * messages and tells the other participants about them. Posting runs in one transaction that
 * checks participation, inserts the message, updates the conversation's activity time and the
 * sender's read mark, and collects the recipients; the realtime notice goes out after it. Unread
 * counts compare a message's seq with the reader's last_read_seq, so the write path and the
 * listing depend on the same mark.
 */
#include "community/conversations.hpp"

#include <map>

#include "community/iso_time.hpp"
#include "core/crypto.hpp"
#include "http/errors.hpp"

namespace orvanta::community {

namespace json = boost::json;

namespace {

json::value text_or_null(const db::Row& row, std::size_t i) {
  const auto value = row.optional_text(i);
  return value ? json::value(*value) : json::value(nullptr);
}

// Takes column indexes because the user's columns sit in different places: 7 to 9 in load_message,
// 3 to 5 in the participants query.
json::object user_ref(const db::Row& row, std::size_t id, std::size_t first, std::size_t last) {
  return {{"id", row.text(id)}, {"firstName", row.text(first)}, {"lastName", row.text(last)}};
}

// One message as the client reads it, with the message it answers.
json::object load_message(db::Session& s, const std::string& message_id) {
  // LEFT JOINs keep a message that has no sender or answers nothing. Columns are read by position:
  // 0 to 6 the message, 7 to 9 its sender, 10 to 12 the answered message, 13 that one's sender, so
  // a column added in the middle shifts the later indexes.
  const auto found = s.execute(
      "SELECT m.id, m.type, m.content, m.created_at, m.is_edited, m.is_deleted, m.is_pinned, "
      "su.id, su.first_name, su.last_name, rm.id, rm.content, rm.is_deleted, ru.first_name "
      "FROM messages m "
      "LEFT JOIN users su ON su.id = m.sender_id "
      "LEFT JOIN messages rm ON rm.id = m.reply_to_id "
      "LEFT JOIN users ru ON ru.id = rm.sender_id "
      "WHERE m.id = $1",
      {message_id});
  const auto& row = found.one();
  const bool deleted = row.integer(5) != 0;
  json::object message{
      {"id", row.text(0)},
      {"type", row.text(1)},
      {"content", deleted ? json::value(nullptr) : text_or_null(row, 2)},
      {"sender", row.is_null(7) ? json::value(nullptr) : json::value(user_ref(row, 7, 8, 9))},
      {"createdAt", iso_time(row.integer(3))},
      {"isEdited", row.integer(4) != 0},
      {"isDeleted", deleted},
      {"isPinned", row.integer(6) != 0},
  };
  // The key is absent, not null, when the message answers nothing. The quoted text is hidden by
  // the answered message's own deleted flag, not by this one's.
  if (!row.is_null(10)) {
    const bool reply_deleted = row.integer(12) != 0;
    message["replyTo"] = json::object{
        {"id", row.text(10)},
        {"sender", json::object{{"firstName", row.optional_text(13).value_or("")}}},
        {"content", reply_deleted ? json::value(nullptr) : text_or_null(row, 11)},
    };
  }
  return message;
}

}  // namespace

std::string trim_text(const std::string& text) {
  constexpr const char* kSpace = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string::npos) return {};
  // A last character must exist once a first one is found. For "  hola \n" first is 2 and the last
  // is 5, so 5 - 2 + 1 = 4 characters are kept.
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

json::array list_conversations(db::Session& s, const std::string& organization_id, const std::string& user_id) {
  // Unread means past the caller's mark, not deleted, not of type 'system' and not the caller's
  // own; without a read row the mark is 0. With last_read_seq 5 and another user's messages at 4,
  // 6 and 7, the count is 2. The sender_id IS NULL test is needed because NULL <> $2 is not true
  // in SQL and would drop such rows.
  const auto conversations = s.execute(
      "SELECT c.id, c.type, c.title, "
      "(SELECT COUNT(*) FROM messages m WHERE m.conversation_id = c.id AND m.seq > COALESCE(r.last_read_seq, 0) "
      " AND m.is_deleted = 0 AND m.type <> 'system' AND (m.sender_id IS NULL OR m.sender_id <> $2)) "
      "FROM conversation_participants p "
      "JOIN conversations c ON c.id = p.conversation_id "
      "LEFT JOIN conversation_reads r ON r.conversation_id = c.id AND r.user_id = p.user_id "
      "WHERE c.organization_id = $1 AND p.user_id = $2 "
      "ORDER BY c.last_activity_at DESC, c.id",
      {organization_id, user_id});

  std::map<std::string, json::array> participants;
  // One query fetches the people of all the conversations above, and the map groups them by
  // conversation id. Rows are appended in turn, so each array keeps the joined_at order.
  const auto people = s.execute(
      "SELECT p.conversation_id, p.id, p.role, u.id, u.first_name, u.last_name "
      "FROM conversation_participants p JOIN users u ON u.id = p.user_id "
      "WHERE p.conversation_id IN (SELECT mine.conversation_id FROM conversation_participants mine "
      "  JOIN conversations c ON c.id = mine.conversation_id WHERE c.organization_id = $1 AND mine.user_id = $2) "
      "ORDER BY p.joined_at, p.id",
      {organization_id, user_id});
  for (const auto& row : people.rows) {
    participants[row.text(0)].push_back(
        json::object{{"id", row.text(1)}, {"user", user_ref(row, 3, 4, 5)}, {"role", row.text(2)}});
  }

  json::array list;
  for (const auto& row : conversations.rows) {
    const std::string& id = row.text(0);
    json::object conversation{
        {"id", id},
        {"type", row.text(1)},
        {"title", text_or_null(row, 2)},
        {"participants", std::move(participants[id])},
        {"unreadCount", row.integer(3)},
    };
    // Runs once per conversation. Unlike the unread count it accepts system messages and the
    // caller's own; when no undeleted message is left, lastMessage is absent.
    const auto last = s.execute(
        "SELECT m.content, m.created_at, u.first_name, u.last_name FROM messages m "
        "LEFT JOIN users u ON u.id = m.sender_id "
        "WHERE m.conversation_id = $1 AND m.is_deleted = 0 ORDER BY m.seq DESC LIMIT 1",
        {id});
    if (!last.empty()) {
      const auto& message = last.one();
      const std::string sender =
          message.is_null(2) ? std::string() : message.text(2) + " " + message.optional_text(3).value_or("");
      conversation["lastMessage"] = json::object{{"senderName", sender},
                                                 {"content", message.optional_text(0).value_or("")},
                                                 {"createdAt", iso_time(message.integer(1))}};
    }
    list.push_back(std::move(conversation));
  }
  return list;
}

void require_participant(db::Session& s, const std::string& organization_id, const std::string& conversation_id,
                         const std::string& user_id) {
  // The organization is checked first, so a conversation of another organization answers 404 even
  // to someone who takes part in it.
  if (s.execute("SELECT 1 FROM conversations WHERE id = $1 AND organization_id = $2",
                {conversation_id, organization_id})
          .empty()) {
    throw http::HttpError(404, "No encontramos la conversación");
  }
  if (s.execute("SELECT 1 FROM conversation_participants WHERE conversation_id = $1 AND user_id = $2",
                {conversation_id, user_id})
          .empty()) {
    throw http::HttpError(403, "No participas en esta conversación");
  }
}

std::vector<std::string> participant_ids(db::Session& s, const std::string& conversation_id) {
  std::vector<std::string> ids;
  for (const auto& row :
       s.execute("SELECT user_id FROM conversation_participants WHERE conversation_id = $1", {conversation_id}).rows) {
    ids.push_back(row.text(0));
  }
  return ids;
}

json::object store_message(db::Session& s, const NewMessage& message, std::int64_t now) {
  // The answered message must belong to the same conversation, or a reply could quote text from
  // another one. Participation is not checked here, so callers run require_participant first, as
  // post_message does.
  if (message.reply_to_id && s.execute("SELECT 1 FROM messages WHERE id = $1 AND conversation_id = $2",
                                       {*message.reply_to_id, message.conversation_id})
                                 .empty()) {
    throw http::HttpError(400, "El mensaje al que respondes no existe");
  }
  const std::string id = crypto::random_id();
  const db::Param reply_to = message.reply_to_id ? db::Param(*message.reply_to_id) : db::Param(nullptr);
  // The database assigns seq; RETURNING hands it back for the sender's read mark below.
  const auto seq = s.execute(
                        "INSERT INTO messages (id, conversation_id, sender_id, type, content, reply_to_id, created_at) "
                        "VALUES ($1, $2, $3, 'text', $4, $5, $6) RETURNING seq",
                        {id, message.conversation_id, message.sender_id, message.content, reply_to, now})
                       .one()
                       .integer(0);
  // list_conversations sorts by this time, so a new message moves its conversation up.
  s.execute("UPDATE conversations SET last_activity_at = $1 WHERE id = $2", {now, message.conversation_id});
  // Whoever writes has read the conversation up to their own message.
  s.execute(
      "INSERT INTO conversation_reads (conversation_id, user_id, last_read_seq, read_at) VALUES ($1, $2, $3, $4) "
      "ON CONFLICT (conversation_id, user_id) DO UPDATE SET last_read_seq = excluded.last_read_seq, "
      "read_at = excluded.read_at",
      {message.conversation_id, message.sender_id, seq, now});
  // Read back instead of built from the input, so the answer also carries the sender's name and
  // the quoted message.
  return load_message(s, id);
}

json::object post_message(db::Database& db, realtime::Hub& hub, const NewMessage& message, std::int64_t now) {
  auto [stored, recipients] = db.transaction([&](db::Session& s) {
    require_participant(s, message.organization_id, message.conversation_id, message.sender_id);
    auto answer = store_message(s, message, now);
    std::vector<std::string> others;
    // The sender is left out of the notice and gets the message as the return value.
    for (auto& id : participant_ids(s, message.conversation_id)) {
      if (id != message.sender_id) others.push_back(std::move(id));
    }
    return std::pair{std::move(answer), std::move(others)};
  });
  // After the commit, so a recipient who recounts at once already sees the message.
  hub.publish(recipients, "message:new",
              json::object{{"conversationId", message.conversation_id}, {"message", stored}});
  return stored;
}

}  // namespace orvanta::community
