/*
 * Registers the seminary's three groups of calls on one router and holds the helpers they share:
 * who the caller is, and the counting of assistant uses, each in a transaction of its own.
 */
#include "seminary/routes.hpp"

#include "core/text.hpp"
#include "organizations/public/scope.hpp"

namespace orvanta::seminary {

void add_routes(http::Router& router, const std::shared_ptr<const Seminary>& seminary) {
  add_course_routes(router, seminary);
  add_quiz_routes(router, seminary);
  add_assistant_routes(router, seminary);
}

Viewer viewer_of(const http::Context& context) {
  return {context.user().user_id,
          organizations::at_least(organizations::access(context).role, organizations::Role::contributor)};
}

void reserve_assistant_use(const Seminary& seminary, const std::string& organization_id, const std::string& period) {
  const bool counted = seminary.db.transaction(
      [&](db::Session& s) { return reserve_use(s, organization_id, period, seminary.monthly_limit); });
  if (!counted) throw http::HttpError(429, text::quota_reached);
}

// Needs the same `period` the use was reserved with. with_assistant_use() works it out once, so
// work that runs past the end of a month is given back to the month that counted it.
void release_assistant_use(const Seminary& seminary, const std::string& organization_id, const std::string& period) {
  seminary.db.transaction([&](db::Session& s) { release_use(s, organization_id, period); });
}

}  // namespace orvanta::seminary
