/*
 * Registers the group endpoints, each for signed-in users only. A handler reads and checks the
 * request, runs the store's functions inside one transaction and shapes the answer with the wire
 * functions. Refusals are thrown as HTTP errors, also from within a transaction, so the steps
 * after them do not run. Everything that depends on the date uses one UTC day string, so progress
 * is shown and check-ins are recorded by the same calendar.
 */
#include "community/groups/routes.hpp"

#include <boost/json.hpp>

#include "community/groups/rules.hpp"
#include "community/groups/store.hpp"
#include "community/groups/wire.hpp"
#include "core/clock.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"

namespace orvanta::community {
namespace {

namespace json = boost::json;
using http::HttpError;

// The calendar day a check-in counts for: the day in UTC, the same for every server.
std::string day_of(std::int64_t now) { return iso_time(now).substr(0, 10); }

// Only for routes whose pattern contains {groupId}.
const std::string& group_of(const http::Context& c) { return c.params.text("groupId"); }

// Gives an unknown group a clear 404. Without it, joining would go straight to an insert that only
// the foreign key could refuse.
void require_group(db::Session& s, const http::Context& c) {
  if (!group_exists(s, group_of(c))) throw HttpError(404, text::unknown_group);
}

}  // namespace

void add_group_routes(http::Router& router, const std::shared_ptr<const CommunityContext>& context) {
  router.add(
      "GET", "/api/groups/my",
      [context](http::Context& c) {
        const auto groups = context->db.transaction(
            [&](db::Session& s) { return my_groups(s, c.user().user_id, day_of(system_now_ms())); });
        json::array list;
        for (const auto& group : groups) list.push_back(my_group_json(group));
        return http::data_response(std::move(list));
      },
      http::signed_in());

  router.add(
      "GET", "/api/groups/discover",
      [context](http::Context& c) {
        const auto groups = context->db.transaction(
            [&](db::Session& s) { return discoverable_groups(s, c.user().user_id, day_of(system_now_ms())); });
        json::array list;
        for (const auto& group : groups) list.push_back(discover_group_json(group));
        return http::data_response(std::move(list));
      },
      http::signed_in());

  router.add(
      "POST", "/api/groups",
      [context](http::Context& c) {
        http::JsonFields body(c.request.body, {"name", "description", "isPublic"});
        // A missing name turns into an empty one, which check_group refuses; a missing description
        // stays empty and is accepted.
        const std::string name = trimmed(body.text("name").value_or(""));
        const std::string description = trimmed(body.text("description").value_or(""));
        http::refuse_if(check_group(name, description));
        const auto* is_public = body.value("isPublic");
        if (is_public && !is_public->is_bool()) throw HttpError(400, "isPublic debe ser verdadero o falso");
        // A group is public unless isPublic says false; the type check above has to come first
        // because get_bool needs a boolean. Groups created here have no plan, so a check-in to
        // them answers 400.
        const NewGroup group{name,         description,     "General", !is_public || is_public->get_bool(),
                             std::nullopt, c.user().user_id};
        const auto id =
            context->db.transaction([&](db::Session& s) { return insert_group(s, group, system_now_ms()); });
        return http::data_response(json::object{{"id", id}}, 201);
      },
      http::signed_in());

  router.add(
      "GET", "/api/groups/{groupId}",
      [context](http::Context& c) {
        const auto detail = context->db.transaction(
            [&](db::Session& s) { return group_detail(s, group_of(c), c.user().user_id, day_of(system_now_ms())); });
        if (!detail) throw HttpError(404, text::unknown_group);
        return http::data_response(group_detail_json(*detail));
      },
      http::signed_in());

  router.add(
      "POST", "/api/groups/{groupId}/join",
      [context](http::Context& c) {
        context->db.transaction([&](db::Session& s) {
          require_group(s, c);
          join_group(s, group_of(c), c.user().user_id, "member", system_now_ms());
        });
        return http::no_content();
      },
      http::signed_in());

  router.add(
      "POST", "/api/groups/{groupId}/check-in",
      [context](http::Context& c) {
        context->db.transaction([&](db::Session& s) {
          // The clock is read once, so the day that is checked and the day that is recorded agree
          // even when midnight passes in between.
          const auto now = system_now_ms();
          const auto detail = group_detail(s, group_of(c), c.user().user_id, day_of(now));
          if (!detail) throw HttpError(404, text::unknown_group);
          if (!is_group_member(s, group_of(c), c.user().user_id)) throw HttpError(403, text::join_to_check_in);
          const auto& plan = detail->card.plan;
          if (!plan) throw HttpError(400, text::no_plan);
          // Tested before the finished plan, so on the day of the last check-in a second try hears
          // that today is done, not that the plan is over.
          if (plan->today_completed) throw HttpError(409, text::already_today);
          // With a plan of 21 days, a member with 20 check-ins may still add one and a member with
          // 21 may not. A plan of 0 days refuses the first.
          if (plan->current_day >= plan->total_days) throw HttpError(409, text::plan_finished);
          // Two check-ins at once: the day's key lets one through.
          if (!check_in(s, group_of(c), c.user().user_id, day_of(now), now)) throw HttpError(409, text::already_today);
        });
        return http::no_content();
      },
      http::signed_in());

  router.add(
      "POST", "/api/groups/{groupId}/discussions",
      [context](http::Context& c) {
        http::JsonFields body(c.request.body, {"content"});
        const std::string content = trimmed(body.text("content").value_or(""));
        // The checks run from the group to the caller to the text: an unknown group gives 404 and
        // an outsider 403, whatever the content is.
        const auto id = context->db.transaction([&](db::Session& s) {
          require_group(s, c);
          if (!is_group_member(s, group_of(c), c.user().user_id)) throw HttpError(403, text::join_to_post);
          http::refuse_if(check_post(content));
          // Without a post to answer, this starts a new discussion.
          return insert_post(s, group_of(c), c.user().user_id, content, std::nullopt, system_now_ms());
        });
        return http::data_response(json::object{{"id", id}}, 201);
      },
      http::signed_in());
}

}  // namespace orvanta::community
