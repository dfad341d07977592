// The update service's native commands, registered by the shell's setup step:
//   "update:check"                 -> null, or {rid, version, currentVersion, date, body}
//   "update:download-and-install"  {rid} -> null once the new version is installed
// Both run on the host's background task pool, which answers from the main loop.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app_context.hpp"
#include "dispatch.hpp"
#include "host.hpp"
#include "service.hpp"

namespace orvanta::shell {

// Runs blocking work off the event loop and answers the reply with its result or error (Host::run_task).
using TaskRunner = std::function<void(std::function<Json()>, const Reply&)>;

// Test-control builds only: the update journeys aim the service at a loopback HTTPS server with their own
// key and certificate (ORVANTA_TEST_UPDATE_MANIFEST_URL, ORVANTA_TEST_UPDATE_PUBKEY,
// ORVANTA_TEST_UPDATE_CA_FILE). The shipped program never reads these.
struct UpdateTestOverrides {
  std::optional<std::string> manifest_url;
  std::optional<std::string> public_key;
  std::optional<std::string> ca_file;
};
UpdateTestOverrides update_test_overrides_from_environment();

// Registers the commands with a service built from the context's update settings and identity. When the
// program runs from an installed bundle, the version it replaced (kept in case this one failed to start) is
// removed now that it has started.
void register_update_service(CommandRegistry& commands, const AppContext& context, Host& host,
                             const UpdateTestOverrides& overrides = {});

// The same with a given service, for tests.
void register_update_commands(CommandRegistry& commands, std::shared_ptr<update::UpdateService> service,
                              TaskRunner run);

Json offer_to_json(const update::UpdateService::Offer& offer);

}  // namespace orvanta::shell
