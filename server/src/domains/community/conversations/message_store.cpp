/*
 * Reads and writes the messages of conversations in SQL, along with the read markers and the
 * conversations' last activity. Each query that returns messages shares one column list and one
 * row reader, and the store functions read their new row back through the same path. The folded
 * search text is written together with the content and dropped with it, so searches follow edits
 * and deletions. Participation and permissions are not checked here; callers do that first.
 */
#include "community/conversations/message_store.hpp"

#include <cstdint>

#include "core/crypto.hpp"
#include "search/list_filter.hpp"
#include "search/text.hpp"

namespace orvanta::community {
namespace {

// message_of reads these columns by position: 0 to 7 are the message, 8 to 10 its sender, 11 to 13
// the quoted message. A change of order has to be made in both places. The joins are LEFT joins so
// that messages without a sender or without a quote still appear.
constexpr const char* kMessageColumns =
    "SELECT m.id, m.seq, m.type, m.content, m.created_at, m.is_edited, m.is_deleted, m.is_pinned, "
    "su.id, su.first_name, su.last_name, rm.id, rm.content, ru.first_name "
    "FROM messages m "
    "LEFT JOIN users su ON su.id = m.sender_id "
    "LEFT JOIN messages rm ON rm.id = m.reply_to_id "
    "LEFT JOIN users ru ON ru.id = rm.sender_id ";

// A null joined id, column 8 or 11, means that there is no sender or no quote. A quoted message
// that was deleted still gives a Quote, but without content.
Message message_of(const db::Row& row) {
  Message message{
      row.text(0),
      row.integer(1),
      row.text(2),
      row.optional_text(3),
      row.is_null(8) ? std::nullopt : std::optional<UserRef>(UserRef{row.text(8), row.text(9), row.text(10)}),
      row.integer(4),
      row.integer(5) != 0,
      row.integer(6) != 0,
      row.integer(7) != 0,
      std::nullopt};
  if (!row.is_null(11))
    message.reply_to = Quote{row.text(11), row.optional_text(13).value_or(""), row.optional_text(12)};
  return message;
}

std::vector<Message> messages_of(const db::Result& result) {
  std::vector<Message> list;
  for (const auto& row : result.rows) list.push_back(message_of(row));
  return list;
}

}  // namespace

MessagePage message_page(db::Session& s, const std::string& conversation_id, std::optional<std::int64_t> before) {
  // One more than a page tells whether an older page exists.
  auto messages = messages_of(s.execute(
      std::string(kMessageColumns) + "WHERE m.conversation_id = $1 AND m.seq < $2 ORDER BY m.seq DESC LIMIT $3",
      {conversation_id, before.value_or(INT64_MAX), kMessagePageSize + 1}));
  MessagePage page;
  // With a page size of 50, up to 51 rows arrive. The 51st is dropped and next_seq is the seq of
  // the 50th, so the next call, asking for smaller ones, starts with the dropped row. Exactly 50
  // rows mean that no older page exists.
  if (static_cast<std::int64_t>(messages.size()) > kMessagePageSize) {
    messages.pop_back();
    page.next_seq = messages.back().seq;
  }
  page.messages = std::move(messages);
  return page;
}

// Both ids must match, so a message of another conversation is not found. Deleted messages are
// found; callers look at is_deleted.
std::optional<Message> find_message(db::Session& s, const std::string& conversation_id, const std::string& message_id) {
  const auto found = s.execute(std::string(kMessageColumns) + "WHERE m.id = $1 AND m.conversation_id = $2",
                               {message_id, conversation_id});
  if (found.empty()) return std::nullopt;
  return message_of(found.one());
}

// The database assigns seq, and RETURNING hands it back for the sender's read marker. That marker
// is overwritten without a comparison, unlike in mark_read.
Message store_message(db::Session& s, const NewMessage& message, std::int64_t now) {
  const std::string id = crypto::random_id();
  const auto seq =
      s.execute(
           "INSERT INTO messages (id, conversation_id, sender_id, type, content, search_text, reply_to_id, created_at) "
           "VALUES ($1, $2, $3, 'text', $4, $5, $6, $7) RETURNING seq",
           {id, message.conversation_id, message.sender_id, message.content, search::fold(message.content),
            db::nullable(message.reply_to_id), now})
          .one()
          .integer(0);
  s.execute("UPDATE conversations SET last_activity_at = $1 WHERE id = $2", {now, message.conversation_id});
  // Whoever writes has read the conversation up to their own message.
  s.execute(
      "INSERT INTO conversation_reads (conversation_id, user_id, last_read_seq, read_at) VALUES ($1, $2, $3, $4) "
      "ON CONFLICT (conversation_id, user_id) DO UPDATE SET last_read_seq = excluded.last_read_seq, "
      "read_at = excluded.read_at",
      {message.conversation_id, message.sender_id, seq, now});
  // Reading the row back fills in the sender's name and the quote, which the insert does not have.
  return *find_message(s, message.conversation_id, id);
}

// The sender is NULL and the type 'system'. No read marker moves, not even that of the user whose
// action caused the notice.
Message store_system_message(db::Session& s, const std::string& conversation_id, const std::string& content,
                             std::int64_t now) {
  const std::string id = crypto::random_id();
  s.execute(
      "INSERT INTO messages (id, conversation_id, sender_id, type, content, search_text, created_at) "
      "VALUES ($1, $2, NULL, 'system', $3, $4, $5)",
      {id, conversation_id, content, search::fold(content), now});
  s.execute("UPDATE conversations SET last_activity_at = $1 WHERE id = $2", {now, conversation_id});
  return *find_message(s, conversation_id, id);
}

// The search text has to change with the content, or searches would still match the old wording.
void edit_message(db::Session& s, const std::string& message_id, const std::string& content, std::int64_t now) {
  s.execute("UPDATE messages SET content = $1, search_text = $2, is_edited = 1, edited_at = $3 WHERE id = $4",
            {content, search::fold(content), now, message_id});
}

// The row stays, so seq positions and replies that point to it keep working. The message must
// exist, as one() expects a row.
bool delete_message(db::Session& s, const std::string& message_id) {
  // Read before the update, which clears the flag.
  const bool was_pinned = s.execute("SELECT is_pinned FROM messages WHERE id = $1", {message_id}).one().integer(0) != 0;
  s.execute(
      "UPDATE messages SET content = NULL, search_text = NULL, is_deleted = 1, is_pinned = 0, pinned_at = NULL "
      "WHERE id = $1",
      {message_id});
  return was_pinned;
}

void set_pinned(db::Session& s, const std::string& message_id, bool pinned, std::int64_t now) {
  // Unpinning clears the time as well; pinned_messages sorts by it, latest pin first.
  s.execute("UPDATE messages SET is_pinned = $1, pinned_at = $2 WHERE id = $3",
            {std::int64_t{pinned ? 1 : 0}, pinned ? db::Param(now) : db::Param(nullptr), message_id});
}

std::vector<Message> pinned_messages(db::Session& s, const std::string& conversation_id) {
  return messages_of(s.execute(std::string(kMessageColumns) +
                                   "WHERE m.conversation_id = $1 AND m.is_pinned = 1 AND m.is_deleted = 0 "
                                   "ORDER BY m.pinned_at DESC, m.seq DESC",
                               {conversation_id}));
}

// The pattern is the second parameter, matching the 2 given to contains_sql; adding a parameter
// before it means changing both.
std::vector<Message> search_messages(db::Session& s, const std::string& conversation_id, const std::string& pattern) {
  return messages_of(s.execute(std::string(kMessageColumns) + "WHERE m.conversation_id = $1 AND m.is_deleted = 0 AND " +
                                   search::contains_sql("m.search_text", 2) + " ORDER BY m.seq DESC LIMIT $3",
                               {conversation_id, pattern, kMaxSearchHits}));
}

void mark_read(db::Session& s, const std::string& conversation_id, const std::string& user_id, std::int64_t now) {
  const auto newest = s.execute("SELECT MAX(seq) FROM messages WHERE conversation_id = $1", {conversation_id});
  // MAX over no messages still gives one row, holding NULL. An empty conversation therefore gets
  // no marker.
  if (newest.one().is_null(0)) return;
  // The WHERE clause keeps a marker from moving back. With a marker at 12 and the newest message
  // at 12, nothing is written and read_at keeps its earlier time.
  s.execute(
      "INSERT INTO conversation_reads (conversation_id, user_id, last_read_seq, read_at) VALUES ($1, $2, $3, $4) "
      "ON CONFLICT (conversation_id, user_id) DO UPDATE SET last_read_seq = excluded.last_read_seq, "
      "read_at = excluded.read_at WHERE conversation_reads.last_read_seq < excluded.last_read_seq",
      {conversation_id, user_id, newest.one().integer(0), now});
}

// Deleted messages also lack search text, but their content is NULL too, so they are passed over.
// A second run finds nothing left to do among the rows already filled.
void fold_unfolded_messages(db::Session& s) {
  for (const auto& row :
       s.execute("SELECT id, content FROM messages WHERE search_text IS NULL AND content IS NOT NULL").rows)
    s.execute("UPDATE messages SET search_text = $1 WHERE id = $2", {search::fold(row.text(1)), row.text(0)});
}

}  // namespace orvanta::community
