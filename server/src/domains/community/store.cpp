/*
 * Reads and writes conversations, participants, messages and read markers with SQL on the session
 * it is given, and opens no transaction itself. The caller's transaction is therefore what keeps
 * the several writes of store_message together. The seq of a message ties the functions to each
 * other: the read marker stores it, the unread count compares against it and the latest message is
 * picked by it. The existence checks only answer yes or no and leave the meaning of a no to the
 * caller.
 */
#include "community/store.hpp"

#include <map>

#include "core/crypto.hpp"

namespace orvanta::community {
namespace {

// Takes the column positions because each query puts the user elsewhere: 7, 8, 9 in load_message
// and 3, 4, 5 in list_conversations.
UserRef user_ref(const db::Row& row, std::size_t id, std::size_t first, std::size_t last) {
  return {row.text(id), row.text(first), row.text(last)};
}

// Expects an id that exists. Left joins keep the row when the message has no sender or answers
// nothing. Columns 0 to 6 are the message, 7 to 9 its sender, 10 to 12 the quoted message and 13
// the first name of who wrote that; a column added in the middle of the SELECT shifts the indexes
// below.
Message load_message(db::Session& s, const std::string& message_id) {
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
  // The values follow the field order of Message, not the column order, so the sender from column
  // 7 stands before the creation time from column 3.
  Message message{row.text(0),          row.text(1),
                  row.optional_text(2), row.is_null(7) ? std::nullopt : std::optional<UserRef>(user_ref(row, 7, 8, 9)),
                  row.integer(3),       row.integer(4) != 0,
                  row.integer(5) != 0,  row.integer(6) != 0,
                  std::nullopt};
  if (!row.is_null(10))
    message.reply_to =
        Quote{row.text(10), row.optional_text(13).value_or(""), row.optional_text(11), row.integer(12) != 0};
  return message;
}

}  // namespace

std::vector<ConversationSummary> list_conversations(db::Session& s, const std::string& organization_id,
                                                    const std::string& user_id) {
  // Without a read marker the count starts from 0, so everything by others is unread. With the
  // marker at 10, messages of others at 11 and 12 and the caller's own at 13, the count is 2;
  // deleting 12 makes it 1. The IS NULL test keeps messages without a sender, since comparing NULL
  // with <> is never true in SQL.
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

  std::map<std::string, std::vector<Participant>> participants;
  // One query fetches the people of all the listed conversations, and the map groups them by
  // conversation. The inner select finds the conversations the caller is in; the outer one brings
  // everybody in them, the caller included. The participation id settles equal joining times, so
  // the order stays stable.
  const auto people = s.execute(
      "SELECT p.conversation_id, p.id, p.role, u.id, u.first_name, u.last_name "
      "FROM conversation_participants p JOIN users u ON u.id = p.user_id "
      "WHERE p.conversation_id IN (SELECT mine.conversation_id FROM conversation_participants mine "
      "  JOIN conversations c ON c.id = mine.conversation_id WHERE c.organization_id = $1 AND mine.user_id = $2) "
      "ORDER BY p.joined_at, p.id",
      {organization_id, user_id});
  for (const auto& row : people.rows)
    participants[row.text(0)].push_back({row.text(1), user_ref(row, 3, 4, 5), row.text(2)});

  std::vector<ConversationSummary> list;
  for (const auto& row : conversations.rows) {
    const std::string& id = row.text(0);
    ConversationSummary conversation{
        id, row.text(1), row.optional_text(2), std::move(participants[id]), row.integer(3), std::nullopt};
    // Runs once per conversation. Deleted messages are skipped, so the preview falls back to the
    // newest one left, and a conversation with none left has no last message. System messages can
    // appear here, although the unread count leaves them out.
    const auto last = s.execute(
        "SELECT m.content, m.created_at, u.first_name, u.last_name FROM messages m "
        "LEFT JOIN users u ON u.id = m.sender_id "
        "WHERE m.conversation_id = $1 AND m.is_deleted = 0 ORDER BY m.seq DESC LIMIT 1",
        {id});
    if (!last.empty()) {
      const auto& message = last.one();
      const std::string sender =
          message.is_null(2) ? std::string() : message.text(2) + " " + message.optional_text(3).value_or("");
      conversation.last_message = LastMessage{sender, message.optional_text(0).value_or(""), message.integer(1)};
    }
    list.push_back(std::move(conversation));
  }
  return list;
}

bool conversation_in_organization(db::Session& s, const std::string& conversation_id,
                                  const std::string& organization_id) {
  return !s.execute("SELECT 1 FROM conversations WHERE id = $1 AND organization_id = $2",
                    {conversation_id, organization_id})
              .empty();
}

bool is_participant(db::Session& s, const std::string& conversation_id, const std::string& user_id) {
  return !s.execute("SELECT 1 FROM conversation_participants WHERE conversation_id = $1 AND user_id = $2",
                    {conversation_id, user_id})
              .empty();
}

bool message_in_conversation(db::Session& s, const std::string& message_id, const std::string& conversation_id) {
  return !s.execute("SELECT 1 FROM messages WHERE id = $1 AND conversation_id = $2", {message_id, conversation_id})
              .empty();
}

// Includes the sender, whom the posting route filters out, and promises no order.
std::vector<std::string> participant_ids(db::Session& s, const std::string& conversation_id) {
  std::vector<std::string> ids;
  for (const auto& row :
       s.execute("SELECT user_id FROM conversation_participants WHERE conversation_id = $1", {conversation_id}).rows) {
    ids.push_back(row.text(0));
  }
  return ids;
}

// The insert has to come first, because the database assigns seq and RETURNING hands it over for
// the read marker. The marker is created at a participant's first message and moved forward at
// later ones.
Message store_message(db::Session& s, const NewMessage& message, std::int64_t now) {
  const std::string id = crypto::random_id();
  const db::Param reply_to = db::nullable(message.reply_to_id);
  const auto seq = s.execute(
                        "INSERT INTO messages (id, conversation_id, sender_id, type, content, reply_to_id, created_at) "
                        "VALUES ($1, $2, $3, 'text', $4, $5, $6) RETURNING seq",
                        {id, message.conversation_id, message.sender_id, message.content, reply_to, now})
                       .one()
                       .integer(0);
  // Lifts the conversation in the list of each participant, as list_conversations sorts by this
  // time.
  s.execute("UPDATE conversations SET last_activity_at = $1 WHERE id = $2", {now, message.conversation_id});
  // Whoever writes has read the conversation up to their own message.
  s.execute(
      "INSERT INTO conversation_reads (conversation_id, user_id, last_read_seq, read_at) VALUES ($1, $2, $3, $4) "
      "ON CONFLICT (conversation_id, user_id) DO UPDATE SET last_read_seq = excluded.last_read_seq, "
      "read_at = excluded.read_at",
      {message.conversation_id, message.sender_id, seq, now});
  // Reading the row back adds the sender's name and the quoted message, which NewMessage does not
  // carry.
  return load_message(s, id);
}

std::optional<std::string> find_organization_by_slug(db::Session& s, const std::string& slug) {
  const auto found = s.execute("SELECT id FROM organizations WHERE slug = $1", {slug});
  if (found.empty()) return std::nullopt;
  return found.one().text(0);
}

bool has_conversations(db::Session& s, const std::string& organization_id) {
  return !s.execute("SELECT 1 FROM conversations WHERE organization_id = $1", {organization_id}).empty();
}

// The creation time is stored as the last activity too ($6 twice), so a conversation without
// messages still has a place in the list.
std::string insert_conversation(db::Session& s, const NewConversation& conversation) {
  std::string id = crypto::random_id();
  s.execute(
      "INSERT INTO conversations (id, organization_id, type, title, created_by, created_at, last_activity_at) "
      "VALUES ($1, $2, $3, $4, $5, $6, $6)",
      {id, conversation.organization_id, conversation.type, db::nullable(conversation.title), conversation.created_by,
       conversation.created_at});
  return id;
}

// The row gets a random id of its own, the one clients see as the participant's id. The joining
// time decides the place among the participants.
void insert_participant(db::Session& s, const std::string& conversation_id, const std::string& user_id,
                        const std::string& role, std::int64_t joined_at) {
  s.execute(
      "INSERT INTO conversation_participants (id, conversation_id, user_id, role, joined_at) "
      "VALUES ($1, $2, $3, $4, $5)",
      {crypto::random_id(), conversation_id, user_id, role, joined_at});
}

}  // namespace orvanta::community
