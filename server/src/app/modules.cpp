/*
 * Composes the server from its modules: one ordered list supplies both the table migrations and
 * the routes, and both passes keep the list's order. Installs share one Services object, so an
 * entry may read what an earlier one left there, and moving it up can break it.
 */
#include "admin/module.hpp"
#include "app/health.hpp"
#include "app/service_modules.hpp"
#include "auth/module.hpp"
#include "billing/module.hpp"
#include "community/module.hpp"
#include "http/shared_limiter.hpp"
#include "mail/mailer.hpp"
#include "module/module.hpp"
#include "organizations/module.hpp"
#include "realtime/pg_fanout.hpp"
#include "scripture/module.hpp"
#include "seminary/module.hpp"
#include "worship/module.hpp"

namespace orvanta::app {

std::vector<Module> all_modules() {
  return {
      {"mail", mail::mail_migrations(), {}, {}},
      {"realtime", realtime::realtime_migrations(), {}, {}},
      {"limits", http::rate_limit_migrations(), {}, {}},
      health_module(),
      auth::module(),
      audit_module(),
      scripture::module(),
      organizations::module(),
      storage_module(),
      admin::module(),
      community::module(),
      billing::module(),
      seminary::module(),
      worship::module(),
      // One line per domain: organizations::module(), chat::module(), …
  };
}

std::vector<db::Migration> all_migrations(const std::vector<Module>& modules) {
  std::vector<db::Migration> migrations;
  for (const auto& module : modules)
    migrations.insert(migrations.end(), module.migrations.begin(), module.migrations.end());
  return migrations;
}

http::Router install_modules(const std::vector<Module>& modules, Services& services) {
  http::Router router;
  // The mail, realtime and limits entries have an empty install function; calling one would throw
  // std::bad_function_call, so they are passed over and contribute migrations only.
  for (const auto& module : modules)
    if (module.install) module.install(router, services);
  return router;
}

}  // namespace orvanta::app
