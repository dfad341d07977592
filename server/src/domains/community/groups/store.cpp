/*
 * Reads and writes groups, their members, check-ins and posts through the session the caller
 * passes in. The three group readings share one column list and one row reader, and add their own
 * joins, filters and order to it. Progress in a plan is not stored: it is counted from the
 * caller's check-ins at each reading. Uniqueness is left to the tables' keys, which turn a
 * repeated join or check-in into an insert that does nothing. Writes that belong together need the
 * caller's transaction.
 */
#include "community/groups/store.hpp"

#include "core/crypto.hpp"

namespace orvanta::community {
namespace {

// A group's card columns for the caller ($1) on the day ($2): its member count and, with a
// plan, the caller's completed days and whether today is one of them.
constexpr const char* kCardColumns =
    "SELECT g.id, g.name, g.description, g.image_url, g.category, "
    "(SELECT COUNT(*) FROM group_members gm WHERE gm.group_id = g.id), "
    "rp.title, rp.total_days, "
    "(SELECT COUNT(*) FROM group_check_ins ci WHERE ci.group_id = g.id AND ci.user_id = $1), "
    "(SELECT COUNT(*) FROM group_check_ins ci WHERE ci.group_id = g.id AND ci.user_id = $1 AND ci.day = $2), "
    "g.is_public "
    "FROM community_groups g LEFT JOIN reading_plans rp ON rp.id = g.plan_id ";

// Reads by position, so it must change together with kCardColumns. Column 6 is the plan's title,
// which the schema never leaves null, so a null there means the group has no plan. Column 9 is 0
// or 1, since a day can be checked in once. Column 10, is_public, is left to group_detail.
GroupCard card_of(const db::Row& row) {
  GroupCard card{row.text(0), row.text(1),    row.text(2), row.optional_text(3),
                 row.text(4), row.integer(5), std::nullopt};
  if (!row.is_null(6)) card.plan = PlanProgress{row.text(6), row.integer(7), row.integer(8), row.integer(9) != 0};
  return card;
}

std::vector<GroupCard> cards_of(const db::Result& result) {
  std::vector<GroupCard> cards;
  for (const auto& row : result.rows) cards.push_back(card_of(row));
  return cards;
}

}  // namespace

// The join keeps only the caller's groups and cannot repeat a card, as the key allows one
// membership per user and group. The most recently joined come first.
std::vector<GroupCard> my_groups(db::Session& s, const std::string& user_id, const std::string& today) {
  return cards_of(s.execute(std::string(kCardColumns) +
                                "JOIN group_members mine ON mine.group_id = g.id AND mine.user_id = $1 "
                                "ORDER BY mine.joined_at DESC, g.id",
                            {user_id, today}));
}

// Leaves out the groups the caller already belongs to, so a group disappears from this list once
// joined.
std::vector<GroupCard> discoverable_groups(db::Session& s, const std::string& user_id, const std::string& today) {
  return cards_of(s.execute(std::string(kCardColumns) +
                                "WHERE g.is_public = 1 AND NOT EXISTS (SELECT 1 FROM group_members gm "
                                "WHERE gm.group_id = g.id AND gm.user_id = $1) ORDER BY g.created_at DESC, g.id",
                            {user_id, today}));
}

std::optional<GroupDetail> group_detail(db::Session& s, const std::string& group_id, const std::string& user_id,
                                        const std::string& today) {
  // The shared columns already take $1 and $2 for the user and the day, so the group's id has to
  // be $3.
  const auto found = s.execute(std::string(kCardColumns) + "WHERE g.id = $3", {user_id, today, group_id});
  if (found.empty()) return std::nullopt;
  GroupDetail detail{card_of(found.one()), found.one().integer(10) != 0, {}, {}};
  // The list stops at kListedMembers while the card's count covers everyone: a group of 35 shows
  // 20 members and a count of 35. The user id settles equal joining times, which keeps the order
  // stable.
  for (const auto& row : s.execute("SELECT u.id, u.first_name, u.last_name, gm.role FROM group_members gm "
                                   "JOIN users u ON u.id = gm.user_id WHERE gm.group_id = $1 "
                                   "ORDER BY gm.joined_at, u.id LIMIT $2",
                                   {group_id, kListedMembers})
                             .rows)
    detail.members.push_back({row.text(0), row.text(1), row.text(2), row.text(3)});
  // Only posts that start a discussion are listed; answers appear just as a number. Ordering by
  // seq instead of the time keeps posts of the same millisecond in a fixed order.
  for (const auto& row : s.execute("SELECT d.id, u.first_name, u.last_name, d.content, d.created_at, "
                                   "(SELECT COUNT(*) FROM group_discussions r WHERE r.reply_to_id = d.id) "
                                   "FROM group_discussions d JOIN users u ON u.id = d.author_id "
                                   "WHERE d.group_id = $1 AND d.reply_to_id IS NULL ORDER BY d.seq DESC LIMIT $2",
                                   {group_id, kListedPosts})
                             .rows)
    detail.discussions.push_back({row.text(0), row.text(1), row.text(2), row.text(3), row.integer(4), row.integer(5)});
  return detail;
}

bool group_exists(db::Session& s, const std::string& group_id) {
  return !s.execute("SELECT 1 FROM community_groups WHERE id = $1", {group_id}).empty();
}

bool is_group_member(db::Session& s, const std::string& group_id, const std::string& user_id) {
  return !s.execute("SELECT 1 FROM group_members WHERE group_id = $1 AND user_id = $2", {group_id, user_id}).empty();
}

// The group's row goes in before its creator's membership, which refers to it. Both need the same
// transaction, or a failure between them would leave a group without an admin.
std::string insert_group(db::Session& s, const NewGroup& group, std::int64_t now) {
  std::string id = crypto::random_id();
  s.execute(
      "INSERT INTO community_groups (id, name, description, category, is_public, plan_id, created_by, created_at) "
      "VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
      {id, group.name, group.description, group.category, std::int64_t{group.is_public ? 1 : 0},
       db::nullable(group.plan_id), group.created_by, now});
  join_group(s, id, group.created_by, "admin", now);
  return id;
}

// A conflict leaves the existing row as it is, role and joining time included: an admin who joins
// again as "member" remains admin.
void join_group(db::Session& s, const std::string& group_id, const std::string& user_id, const std::string& role,
                std::int64_t now) {
  s.execute(
      "INSERT INTO group_members (group_id, user_id, role, joined_at) VALUES ($1, $2, $3, $4) "
      "ON CONFLICT (group_id, user_id) DO NOTHING",
      {group_id, user_id, role, now});
}

bool check_in(db::Session& s, const std::string& group_id, const std::string& user_id, const std::string& today,
              std::int64_t now) {
  // RETURNING yields a row only when one was inserted, so an empty result means the day was
  // already taken. The key decides this, so no separate reading is needed beforehand.
  return !s.execute(
               "INSERT INTO group_check_ins (group_id, user_id, day, created_at) VALUES ($1, $2, $3, $4) "
               "ON CONFLICT (group_id, user_id, day) DO NOTHING RETURNING day",
               {group_id, user_id, today, now})
              .empty();
}

// With reply_to the post counts as an answer to that post; without it, it is listed as a
// discussion of its own. The seq column is not given here, as the table numbers its rows itself.
std::string insert_post(db::Session& s, const std::string& group_id, const std::string& author_id,
                        const std::string& content, const std::optional<std::string>& reply_to, std::int64_t now) {
  std::string id = crypto::random_id();
  s.execute(
      "INSERT INTO group_discussions (id, group_id, author_id, content, reply_to_id, created_at) "
      "VALUES ($1, $2, $3, $4, $5, $6)",
      {id, group_id, author_id, content, db::nullable(reply_to), now});
  return id;
}

std::string insert_plan(db::Session& s, const std::string& title, std::int64_t total_days) {
  std::string id = crypto::random_id();
  s.execute("INSERT INTO reading_plans (id, title, total_days) VALUES ($1, $2, $3)", {id, title, total_days});
  return id;
}

bool has_groups(db::Session& s) { return !s.execute("SELECT 1 FROM community_groups LIMIT 1").empty(); }

}  // namespace orvanta::community
