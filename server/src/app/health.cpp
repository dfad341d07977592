/*
 * Builds the module behind GET /api/health, whose handler queries the database before it answers,
 * so "ok" and the version are sent only if that query did not throw.
 */
#include "app/health.hpp"

#include "db/database.hpp"
#include "http/json.hpp"

#ifndef ORVANTA_VERSION
#define ORVANTA_VERSION "0.0.0"
#endif

namespace orvanta::app {

Module health_module() {
  return {"health",
          {},
          [](http::Router& router, Services& services) {
            router.add("GET", "/api/health", [&services](http::Context&) {
              services.db.execute("SELECT 1");  // an unreachable database answers 503
              return http::json_response(200, boost::json::object{{"status", "ok"}, {"version", ORVANTA_VERSION}});
            });
          },
          {}};
}

}  // namespace orvanta::app
