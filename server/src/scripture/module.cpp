#include "scripture/module.hpp"

#include <memory>
#include <string>

#include "core/log.hpp"
#include "scripture/domain.hpp"
#include "scripture/routes.hpp"
#include "scripture/schema.hpp"

namespace orvanta::scripture {

app::Module module() {
  return {"scripture",
          migrations(),
          [](http::Router& router, app::Services& services) {
            auto domain = std::make_shared<ScriptureDomain>(services.db, import_settings_from_environment(),
                                                            [](std::string_view line) { log::line(line); });
            domain->start();
            // The calls hold the domain (and so its import thread) alive through the store.
            add_routes(router, std::shared_ptr<const BibleStore>(domain, domain->store().get()));
          },
          {}};
}

}  // namespace orvanta::scripture
