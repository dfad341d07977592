/*
 * Tells a signed-in user who is platform staff their role and areas, and refuses others.
 */
#include "admin/routes.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "admin/rules.hpp"
#include "admin/store.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"

namespace orvanta::admin {
namespace {

// The answer of GET /api/admin/me.
boost::json::object staff_json(const StaffProfile& profile) {
  boost::json::array areas;
  for (const auto& area : profile.areas) areas.emplace_back(area);
  return {{"isStaff", true}, {"role", profile.role}, {"areas", std::move(areas)}};
}

}  // namespace

void add_routes(http::Router& router, app::Services& services) {
  router.add(
      "GET", "/api/admin/me",
      [&db = services.db](http::Context& c) {
        const auto profile = db.transaction([&](db::Session& s) { return find_staff(s, c.user().user_id); });
        // Must come before *profile: check_staff refuses a missing profile, so the dereference is
        // reached only with a value. No area is named, so any staff role may call this.
        if (auto refusal = check_staff(profile)) throw http::HttpError(403, *refusal);
        return http::data_response(staff_json(*profile));
      },
      http::signed_in());
}

}  // namespace orvanta::admin
