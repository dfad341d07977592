/*
 * Wraps the audit and storage services as modules. Audit brings only its migrations, while storage
 * also starts its service during install, publishes the file store through Services and offers a
 * command that stores a file and prints its key.
 */
#include "app/service_modules.hpp"

#include "audit/schema.hpp"
#include "storage/service.hpp"
#include "storage/settings.hpp"

namespace orvanta::app {

Module audit_module() { return {"audit", audit::migrations(), {}, {}}; }

Module storage_module() {
  auto install = [](http::Router& router, Services& services) {
    // The public URL goes in as a function because Runtime sets it only after the modules are
    // installed; a copy taken here would miss it.
    auto running = storage::start(router, services.db,
                                  storage::read_storage_settings(services.config.settings, services.config.data_dir),
                                  [&services] { return services.public_url; });
    services.files = running.files;
    services.keep_alive.push_back(running.sweeper);
  };
  // Stored as an upload would be, bound at once: the caller records the printed key.
  Command store_file{"store-file", {"ORG", "PREFIX", "PATH"}, [](CommandContext& c, const auto& arguments) {
                       storage::Files files(c.db, storage::read_storage_settings(c.config.settings, c.config.data_dir),
                                            [] { return std::string(); });
                       c.out << files.store_path(arguments[0], arguments[1], arguments[2]) << '\n';
                     }};
  return {"storage", storage::migrations(), install, {}, {store_file}};
}

}  // namespace orvanta::app
