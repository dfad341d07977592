/*
 * Reads and writes conversations, participants and read positions with SQL on the session it is
 * given. To build summaries, one query selects the caller's conversations, two more fetch
 * participants and last messages for the same set, and the results are joined in memory by
 * conversation id. Nothing here begins or commits a transaction, so a function with several
 * statements is one unit only if the caller makes it so. The writes do not test the acting user's
 * role or membership; participant_role, admin_count and is_member give callers the facts to decide
 * on first.
 */
#include "community/conversations/store.hpp"

#include <map>

#include "core/crypto.hpp"

namespace orvanta::community {
namespace {

// The three numbers are column positions in the row, so they must follow the SELECT list of the
// query that produced it.
UserRef user_ref(const db::Row& row, std::size_t id, std::size_t first, std::size_t last) {
  return {row.text(id), row.text(first), row.text(last)};
}

// The columns of a conversation as its caller sees it; $1 the organization, $2 the caller.
constexpr const char* kSummaryColumns =
    "SELECT c.id, c.type, c.title, "
    "(SELECT COUNT(*) FROM messages m WHERE m.conversation_id = c.id AND m.seq > COALESCE(r.last_read_seq, 0) "
    " AND m.is_deleted = 0 AND m.type <> 'system' AND (m.sender_id IS NULL OR m.sender_id <> $2)) "
    "FROM conversation_participants p "
    "JOIN conversations c ON c.id = p.conversation_id "
    "LEFT JOIN conversation_reads r ON r.conversation_id = c.id AND r.user_id = p.user_id "
    "WHERE c.organization_id = $1 AND p.user_id = $2 ";

// The conversations of the caller named by `mine` (a subquery over $1 organization, $2 caller,
// and $3 when it names one conversation), with their participants and last messages.
std::vector<ConversationSummary> summaries(db::Session& s, const db::Result& conversations, const std::string& mine,
                                           const std::vector<db::Param>& params) {
  // `mine` is pasted into the SQL text, so it must stay a constant of this file; outside values
  // travel in `params`. Both queries below share those parameters, which is why its placeholders
  // keep the same numbers everywhere.
  std::map<std::string, std::vector<Participant>> participants;
  for (const auto& row : s.execute("SELECT p.conversation_id, p.id, p.role, u.id, u.first_name, u.last_name "
                                   "FROM conversation_participants p JOIN users u ON u.id = p.user_id "
                                   "WHERE p.conversation_id IN (" +
                                       mine + ") ORDER BY p.joined_at, p.id",
                                   params)
                             .rows)
    participants[row.text(0)].push_back({row.text(1), user_ref(row, 3, 4, 5), row.text(2)});

  // The newest message that is not deleted, per conversation, found through its index.
  std::map<std::string, LastMessage> last;
  // Newest means the highest seq, not the latest created_at: with 1, 2 and a deleted 3, message 2
  // is chosen. If all are deleted, MAX is NULL, nothing matches and the conversation gets no
  // entry. System messages count here, though not as unread.
  for (const auto& row :
       s.execute("SELECT m.conversation_id, m.content, m.created_at, u.first_name, u.last_name FROM messages m "
                 "LEFT JOIN users u ON u.id = m.sender_id "
                 "WHERE m.conversation_id IN (" +
                     mine +
                     ") AND m.seq = (SELECT MAX(x.seq) FROM messages x "
                     "WHERE x.conversation_id = m.conversation_id AND x.is_deleted = 0)",
                 params)
           .rows) {
    // The LEFT JOIN keeps messages without a sender; their name columns are null, which gives the
    // empty sender_name.
    const std::string sender = row.is_null(3) ? std::string() : row.text(3) + " " + row.optional_text(4).value_or("");
    last[row.text(0)] = LastMessage{sender, row.optional_text(1).value_or(""), row.integer(2)};
  }

  std::vector<ConversationSummary> list;
  // Walking the first result keeps its ORDER BY; the maps are sorted by id and serve only for
  // lookup.
  for (const auto& row : conversations.rows) {
    const std::string& id = row.text(0);
    // Column 3 is the unread count. With last_read_seq 5, the caller's own 6, a deleted 7 and
    // another user's 8 give 1. Without a read row the position is 0, so earlier messages of others
    // count too.
    ConversationSummary conversation{
        id, row.text(1), row.optional_text(2), std::move(participants[id]), row.integer(3), std::nullopt};
    if (const auto found = last.find(id); found != last.end()) conversation.last_message = found->second;
    list.push_back(std::move(conversation));
  }
  return list;
}

// Must end inside its WHERE clause, because find_conversation appends a further AND condition to
// it.
constexpr const char* kMine =
    "SELECT mine.conversation_id FROM conversation_participants mine "
    "JOIN conversations c ON c.id = mine.conversation_id WHERE c.organization_id = $1 AND mine.user_id = $2";

}  // namespace

// Puts the smaller id first, so (b, a) and (a, b) both give "a|b". The result is stored and
// compared as text: with another format, existing pairs would no longer be found and would get a
// second conversation.
std::string direct_key(const std::string& a, const std::string& b) { return a < b ? a + "|" + b : b + "|" + a; }

std::vector<ConversationSummary> list_conversations(db::Session& s, const std::string& organization_id,
                                                    const std::string& user_id) {
  const std::vector<db::Param> params{organization_id, user_id};
  // The id breaks ties between equal activity times, which keeps the order stable from one call to
  // the next.
  const auto conversations = s.execute(std::string(kSummaryColumns) + "ORDER BY c.last_activity_at DESC, c.id", params);
  return summaries(s, conversations, kMine, params);
}

std::optional<ConversationSummary> find_conversation(db::Session& s, const std::string& organization_id,
                                                     const std::string& conversation_id, const std::string& user_id) {
  const std::vector<db::Param> params{organization_id, user_id, conversation_id};
  // The join on the caller's own participant row filters out conversations they take no part in,
  // so an outsider gets the same nullopt as for an unknown id.
  const auto conversations = s.execute(std::string(kSummaryColumns) + "AND c.id = $3", params);
  if (conversations.empty()) return std::nullopt;
  auto list = summaries(s, conversations, std::string(kMine) + " AND mine.conversation_id = $3", params);
  // front() is valid because summaries returns one entry per row and the empty result has already
  // returned.
  return std::move(list.front());
}

bool conversation_in_organization(db::Session& s, const std::string& conversation_id,
                                  const std::string& organization_id) {
  return !s.execute("SELECT 1 FROM conversations WHERE id = $1 AND organization_id = $2",
                    {conversation_id, organization_id})
              .empty();
}

// Looks at the conversation alone, not at its organization; conversation_in_organization answers
// that separately.
std::optional<std::string> participant_role(db::Session& s, const std::string& conversation_id,
                                            const std::string& user_id) {
  const auto found = s.execute("SELECT role FROM conversation_participants WHERE conversation_id = $1 AND user_id = $2",
                               {conversation_id, user_id});
  if (found.empty()) return std::nullopt;
  return found.one().text(0);
}

std::vector<std::string> participant_ids(db::Session& s, const std::string& conversation_id) {
  std::vector<std::string> ids;
  for (const auto& row :
       s.execute("SELECT user_id FROM conversation_participants WHERE conversation_id = $1", {conversation_id}).rows)
    ids.push_back(row.text(0));
  return ids;
}

std::int64_t admin_count(db::Session& s, const std::string& conversation_id) {
  // COUNT(*) yields a row even when nothing matches, so an unknown conversation gives 0.
  return s
      .execute("SELECT COUNT(*) FROM conversation_participants WHERE conversation_id = $1 AND role = 'admin'",
               {conversation_id})
      .one()
      .integer(0);
}

bool is_member(db::Session& s, const std::string& organization_id, const std::string& user_id) {
  return !s.execute("SELECT 1 FROM organization_members WHERE organization_id = $1 AND user_id = $2",
                    {organization_id, user_id})
              .empty();
}

std::string display_name(db::Session& s, const std::string& user_id) {
  const auto found = s.execute("SELECT first_name, last_name FROM users WHERE id = $1", {user_id});
  // Stands in for a user whose row does not exist.
  if (found.empty()) return "Alguien";
  return found.one().text(0) + " " + found.one().optional_text(1).value_or("");
}

std::string insert_conversation(db::Session& s, const NewConversation& conversation) {
  std::string id = crypto::random_id();
  // $6 fills both times, so a new conversation sorts by its creation until there is activity. No
  // participants are added here.
  s.execute(
      "INSERT INTO conversations (id, organization_id, type, title, created_by, created_at, last_activity_at, "
      "direct_key) VALUES ($1, $2, $3, $4, $5, $6, $6, $7)",
      {id, conversation.organization_id, conversation.type, db::nullable(conversation.title),
       db::nullable(conversation.created_by), conversation.created_at, db::nullable(conversation.direct_key)});
  return id;
}

DirectConversation direct_conversation(db::Session& s, const std::string& organization_id, const std::string& caller,
                                       const std::string& other, std::int64_t now) {
  const std::string key = direct_key(caller, other);
  const std::string id = crypto::random_id();
  // The pair's key is unique: of two starts at once, one inserts and the other finds its row.
  const bool created =
      !s.execute(
            "INSERT INTO conversations (id, organization_id, type, title, created_by, created_at, last_activity_at, "
            "direct_key) VALUES ($1, $2, 'direct', NULL, $3, $4, $4, $5) "
            "ON CONFLICT (organization_id, direct_key) DO NOTHING RETURNING id",
            {id, organization_id, caller, now, key})
           .empty();
  if (!created)
    return {
        s.execute("SELECT id FROM conversations WHERE organization_id = $1 AND direct_key = $2", {organization_id, key})
            .one()
            .text(0),
        false};
  // Only the call that created the row adds the pair, so a repeated start does not insert them
  // twice. The two ids must differ, which check_new_conversation ensures by refusing the caller
  // among the others.
  insert_participant(s, id, caller, "admin", now);
  insert_participant(s, id, other, "member", now);
  return {id, true};
}

void insert_participant(db::Session& s, const std::string& conversation_id, const std::string& user_id,
                        const std::string& role, std::int64_t joined_at) {
  // Has no guard against an existing participant, unlike include_all_members, so participant_role
  // should be asked first.
  s.execute(
      "INSERT INTO conversation_participants (id, conversation_id, user_id, role, joined_at) "
      "VALUES ($1, $2, $3, $4, $5)",
      {crypto::random_id(), conversation_id, user_id, role, joined_at});
}

void set_title(db::Session& s, const std::string& conversation_id, const std::string& title) {
  s.execute("UPDATE conversations SET title = $1 WHERE id = $2", {title, conversation_id});
}

void set_participant_role(db::Session& s, const std::string& conversation_id, const std::string& user_id,
                          const std::string& role) {
  // Changes nothing when the user is not a participant, and reports nothing back.
  s.execute("UPDATE conversation_participants SET role = $1 WHERE conversation_id = $2 AND user_id = $3",
            {role, conversation_id, user_id});
}

void remove_participant(db::Session& s, const std::string& conversation_id, const std::string& user_id) {
  s.execute("DELETE FROM conversation_participants WHERE conversation_id = $1 AND user_id = $2",
            {conversation_id, user_id});
  // The read position goes too, so someone who is added again starts counting unread from 0.
  s.execute("DELETE FROM conversation_reads WHERE conversation_id = $1 AND user_id = $2", {conversation_id, user_id});
}

std::string general_conversation(db::Session& s, const std::string& organization_id, std::int64_t now) {
  // If there are several, the oldest is taken, so repeated calls agree on one.
  const auto found = s.execute(
      "SELECT id FROM conversations WHERE organization_id = $1 AND type = 'general' ORDER BY created_at, id LIMIT 1",
      {organization_id});
  if (!found.empty()) return found.one().text(0);
  // Created without an author or participants; include_all_members fills it.
  return insert_conversation(s, {organization_id, "general", "General", std::nullopt, now, std::nullopt});
}

void include_all_members(db::Session& s, const std::string& conversation_id, std::int64_t now) {
  // One statement adds everybody, so the row id is built in SQL: conversation c1 and user u7 give
  // "c1:u7". NOT EXISTS keeps present participants and their roles as they are, and a second call
  // adds only members who have joined since.
  s.execute(
      "INSERT INTO conversation_participants (id, conversation_id, user_id, role, joined_at) "
      "SELECT c.id || ':' || m.user_id, c.id, m.user_id, 'member', $2 FROM conversations c "
      "JOIN organization_members m ON m.organization_id = c.organization_id WHERE c.id = $1 "
      "AND NOT EXISTS (SELECT 1 FROM conversation_participants p WHERE p.conversation_id = c.id "
      "AND p.user_id = m.user_id)",
      {conversation_id, now});
}

// Removes read positions and participations only: the conversations, their messages and the
// organization_members row stay. The parameters go by number, so the organization comes first
// although $2 appears earlier in the text.
void leave_organization(db::Session& s, const std::string& organization_id, const std::string& user_id) {
  const std::string of_organization = "SELECT id FROM conversations WHERE organization_id = $1";
  s.execute("DELETE FROM conversation_reads WHERE user_id = $2 AND conversation_id IN (" + of_organization + ")",
            {organization_id, user_id});
  s.execute("DELETE FROM conversation_participants WHERE user_id = $2 AND conversation_id IN (" + of_organization + ")",
            {organization_id, user_id});
}

bool has_conversations(db::Session& s, const std::string& organization_id) {
  // Any type counts, the general conversation included.
  return !s.execute("SELECT 1 FROM conversations WHERE organization_id = $1", {organization_id}).empty();
}

}  // namespace orvanta::community
