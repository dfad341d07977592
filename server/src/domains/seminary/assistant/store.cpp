/*
 * Keeps conversations, their messages and the monthly usage counters in the database. Each
 * function works on the caller's session and opens no transaction, so functions that issue several
 * statements rely on the caller to group them. Conversations are looked up, listed and deleted by
 * organization and user as well as by id, while messages are reached by conversation id alone.
 * Usage is counted by reserving a use under a limit and releasing it again under the same period.
 */
#include "seminary/assistant/store.hpp"

#include <chrono>
#include <cstdio>

#include "core/crypto.hpp"
#include "core/text.hpp"
#include "seminary/assistant/rules.hpp"

namespace orvanta::seminary {
namespace {

// The column order is a contract with conversation_of, which reads by position; change both
// together.
constexpr const char* kSelectConversation = "SELECT id, title, lesson_id, created_at, updated_at";

// Leaves the messages empty; find_conversation fills them in.
Conversation conversation_of(const db::Row& row) {
  return {row.text(0), row.text(1), row.optional_text(2), row.integer(3), row.integer(4), {}};
}

}  // namespace

// Creation time and id break ties in updated_at, so the order stays the same from one call to the
// next.
std::vector<Conversation> list_conversations(db::Session& s, const std::string& organization_id,
                                             const std::string& user_id) {
  std::vector<Conversation> conversations;
  for (const auto& row : s.execute(concat({kSelectConversation,
                                           " FROM ai_conversations WHERE organization_id = $1 AND user_id = $2"
                                           " ORDER BY updated_at DESC, created_at DESC, id"}),
                                   {organization_id, user_id})
                             .rows)
    conversations.push_back(conversation_of(row));
  return conversations;
}

std::optional<Conversation> find_conversation(db::Session& s, const std::string& organization_id,
                                              const std::string& user_id, const std::string& conversation_id) {
  const auto found = s.execute(
      concat({kSelectConversation, " FROM ai_conversations WHERE id = $1 AND organization_id = $2 AND user_id = $3"}),
      {conversation_id, organization_id, user_id});
  // Ownership is settled here, which is why the query for messages below needs only the
  // conversation id.
  if (found.empty()) return std::nullopt;
  Conversation conversation = conversation_of(found.rows.front());
  for (const auto& row : s.execute("SELECT role, content, created_at FROM ai_messages WHERE conversation_id = $1 "
                                   "ORDER BY seq",
                                   {conversation_id})
                             .rows)
    conversation.messages.push_back({row.text(0), row.text(1), row.integer(2)});
  return conversation;
}

// Gives the conversation the placeholder title until append_exchange replaces it, and returns the
// generated id. Both timestamps take $6, so they start equal.
std::string insert_conversation(db::Session& s, const std::string& organization_id, const std::string& user_id,
                                const std::optional<std::string>& lesson_id, std::int64_t now) {
  std::string id = crypto::random_id();
  s.execute(
      "INSERT INTO ai_conversations (id, organization_id, user_id, lesson_id, title, created_at, updated_at) "
      "VALUES ($1, $2, $3, $4, $5, $6, $6)",
      {id, organization_id, user_id, db::nullable(lesson_id), std::string(kNewConversationTitle), now});
  return id;
}

// The owner is part of the condition, so someone else's conversation and an unknown id both delete
// nothing and return false.
bool delete_conversation(db::Session& s, const std::string& organization_id, const std::string& user_id,
                         const std::string& conversation_id) {
  return s.execute("DELETE FROM ai_conversations WHERE id = $1 AND organization_id = $2 AND user_id = $3",
                   {conversation_id, organization_id, user_id})
             .affected == 1;
}

// Does not check who owns the conversation; the caller must have done so in the same transaction.
void append_exchange(db::Session& s, const std::string& conversation_id, const std::string& question,
                     const std::string& answer, std::int64_t now) {
  // Must run before the inserts below, or it would find the new question and no conversation would
  // ever be titled.
  const bool first =
      s.execute("SELECT 1 FROM ai_messages WHERE conversation_id = $1 LIMIT 1", {conversation_id}).empty();
  // The question goes in before the answer. Both carry the same created_at, so only seq, by which
  // find_conversation sorts, tells them apart.
  s.execute("INSERT INTO ai_messages (conversation_id, role, content, created_at) VALUES ($1, 'user', $2, $3)",
            {conversation_id, question, now});
  s.execute("INSERT INTO ai_messages (conversation_id, role, content, created_at) VALUES ($1, 'assistant', $2, $3)",
            {conversation_id, answer, now});
  if (first)
    s.execute("UPDATE ai_conversations SET title = $2, updated_at = $3 WHERE id = $1",
              {conversation_id, conversation_title(question), now});
  else
    s.execute("UPDATE ai_conversations SET updated_at = $2 WHERE id = $1", {conversation_id, now});
}

// Takes milliseconds since the Unix epoch and uses the UTC calendar, so the month turns at
// midnight UTC: 1767225599999 gives "2025-12" and 1767225600000 gives "2026-01".
std::string usage_period(std::int64_t now) {
  const std::chrono::sys_days day{std::chrono::floor<std::chrono::days>(
      std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(now)))};
  const std::chrono::year_month_day date{day};
  char period[16];
  std::snprintf(period, sizeof period, "%04d-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()));
  return period;
}

std::int64_t usage_of(db::Session& s, const std::string& organization_id, const std::string& period) {
  const auto found =
      s.execute("SELECT used FROM ai_usage WHERE organization_id = $1 AND period = $2", {organization_id, period});
  // A month without a row has had no reservation yet, so it reads as zero.
  return found.empty() ? 0 : found.rows.front().integer(0);
}

bool reserve_use(db::Session& s, const std::string& organization_id, const std::string& period, std::int64_t limit,
                 const std::function<void()>& before_writing) {
  if (before_writing) before_writing();
  // Makes sure a row exists for the update to match; if another request has created it, its count
  // is left alone.
  s.execute(
      "INSERT INTO ai_usage (organization_id, period, used) VALUES ($1, $2, 0) "
      "ON CONFLICT (organization_id, period) DO NOTHING",
      {organization_id, period});
  // The condition is checked again on the row as it stands once a concurrent update commits.
  return s.execute("UPDATE ai_usage SET used = used + 1 WHERE organization_id = $1 AND period = $2 AND used < $3",
                   {organization_id, period, limit})
             .affected == 1;
}

// Pass the period used for the reservation, not a fresh one: work that starts in one month and
// fails in the next must give back the use of the first. The condition used > 0 keeps the count
// from going negative.
void release_use(db::Session& s, const std::string& organization_id, const std::string& period) {
  s.execute("UPDATE ai_usage SET used = used - 1 WHERE organization_id = $1 AND period = $2 AND used > 0",
            {organization_id, period});
}

// Works like reserve_use, on one row per period. With a limit of 100 and 99 used, the update makes
// it 100 and returns true; the next call matches no row and returns false.
bool reserve_server_use(db::Session& s, const std::string& period, std::int64_t limit) {
  s.execute("INSERT INTO ai_server_usage (period, used) VALUES ($1, 0) ON CONFLICT (period) DO NOTHING", {period});
  return s.execute("UPDATE ai_server_usage SET used = used + 1 WHERE period = $1 AND used < $2", {period, limit})
             .affected == 1;
}

void release_server_use(db::Session& s, const std::string& period) {
  s.execute("UPDATE ai_server_usage SET used = used - 1 WHERE period = $1 AND used > 0", {period});
}

}  // namespace orvanta::seminary
