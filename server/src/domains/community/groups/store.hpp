#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace orvanta::community {

// Where the caller stands in a group's reading plan.
struct PlanProgress {
  std::string title;
  std::int64_t total_days;
  std::int64_t current_day;  // days the caller has completed
  bool today_completed;
};

struct GroupCard {
  std::string id;
  std::string name;
  std::string description;
  std::optional<std::string> image_url;
  std::string category;
  std::int64_t members_count;
  std::optional<PlanProgress> plan;
};

struct GroupMember {
  std::string id;
  std::string first_name;
  std::string last_name;
  std::string role;
};

struct GroupPost {
  std::string id;
  std::string first_name;
  std::string last_name;
  std::string content;
  std::int64_t created_at;
  std::int64_t replies_count;
};

struct GroupDetail {
  GroupCard card;
  bool is_public;
  std::vector<GroupPost> discussions;  // newest first
  std::vector<GroupMember> members;    // the first ones to join, at most kListedMembers
};

inline constexpr std::int64_t kListedMembers = 20;
inline constexpr std::int64_t kListedPosts = 50;

struct NewGroup {
  std::string name;
  std::string description;
  std::string category;
  bool is_public;
  std::optional<std::string> plan_id;
  std::string created_by;  // becomes its admin
};

// `today`: the calendar day as "YYYY-MM-DD", which a check-in counts for.
std::vector<GroupCard> my_groups(db::Session& s, const std::string& user_id, const std::string& today);
std::vector<GroupCard> discoverable_groups(db::Session& s, const std::string& user_id, const std::string& today);
std::optional<GroupDetail> group_detail(db::Session& s, const std::string& group_id, const std::string& user_id,
                                        const std::string& today);
bool group_exists(db::Session& s, const std::string& group_id);
bool is_group_member(db::Session& s, const std::string& group_id, const std::string& user_id);

std::string insert_group(db::Session& s, const NewGroup& group, std::int64_t now);
// Joins the group; joining again changes nothing.
void join_group(db::Session& s, const std::string& group_id, const std::string& user_id, const std::string& role,
                std::int64_t now);
// Records today's check-in; false when there already is one for that day.
bool check_in(db::Session& s, const std::string& group_id, const std::string& user_id, const std::string& today,
              std::int64_t now);
std::string insert_post(db::Session& s, const std::string& group_id, const std::string& author_id,
                        const std::string& content, const std::optional<std::string>& reply_to, std::int64_t now);
std::string insert_plan(db::Session& s, const std::string& title, std::int64_t total_days);
bool has_groups(db::Session& s);

}  // namespace orvanta::community
