/*
 * Shapes groups into the JSON of three views: the caller's own groups, the groups to discover and
 * a single group in full. Each starts from the same card fields and adds what its view needs. The
 * plan differs most between them: progress for the caller's own groups, title and length for
 * discovery, and both for the full view. A group without a plan has no plan key in any of them.
 */
#include "community/groups/wire.hpp"

#include <boost/json/array.hpp>

#include "core/time.hpp"
#include "http/json.hpp"

namespace orvanta::community {
namespace json = boost::json;

namespace {
// Category and plan are left out on purpose of the shared part: my_group_json sends no category,
// and the plan takes a different form in each view.
json::object card_json(const GroupCard& card) {
  return {{"id", card.id},
          {"name", card.name},
          {"description", card.description},
          {"imageUrl", http::nullable(card.image_url)},
          {"membersCount", card.members_count}};
}
}  // namespace

json::object my_group_json(const GroupCard& card) {
  auto object = card_json(card);
  if (card.plan)
    object["plan"] = json::object{{"currentDay", card.plan->current_day}, {"totalDays", card.plan->total_days}};
  return object;
}

// Leaves out the caller's progress, which the card holds all the same.
json::object discover_group_json(const GroupCard& card) {
  auto object = card_json(card);
  object["category"] = card.category;
  if (card.plan) object["plan"] = json::object{{"title", card.plan->title}, {"totalDays", card.plan->total_days}};
  return object;
}

json::object group_detail_json(const GroupDetail& detail) {
  auto object = card_json(detail.card);
  object["category"] = detail.card.category;
  object["isPublic"] = detail.is_public;
  if (const auto& plan = detail.card.plan)
    object["plan"] = json::object{{"title", plan->title},
                                  {"currentDay", plan->current_day},
                                  {"totalDays", plan->total_days},
                                  {"todayCompleted", plan->today_completed}};
  // Accounts carry no picture: avatarUrl is always null.
  json::array discussions;
  // Keeps the store's order, newest first. The author's name is sent without an id, unlike the
  // members below.
  for (const auto& post : detail.discussions)
    discussions.push_back(json::object{
        {"id", post.id},
        {"author", json::object{{"firstName", post.first_name}, {"lastName", post.last_name}, {"avatarUrl", nullptr}}},
        {"content", post.content},
        {"createdAt", iso_time(post.created_at)},
        {"repliesCount", post.replies_count}});
  object["discussions"] = std::move(discussions);
  json::array members;
  for (const auto& member : detail.members)
    members.push_back(json::object{{"id", member.id},
                                   {"firstName", member.first_name},
                                   {"lastName", member.last_name},
                                   {"avatarUrl", nullptr},
                                   {"role", member.role}});
  object["members"] = std::move(members);
  return object;
}

}  // namespace orvanta::community
