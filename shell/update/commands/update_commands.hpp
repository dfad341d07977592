// The update service's native commands, registered by the shell's setup step:
//   "update:check"                 -> null, or {rid, version, currentVersion, date, body}
//   "update:download-and-install"  {rid} -> null once the new version is installed
// The work runs on a worker pool; answers go back through `to_main`, which runs a function on the thread
// that owns the windows (replies must be sent from there).
#pragma once

#include <functional>
#include <memory>

#include "app_context.hpp"
#include "dispatch.hpp"
#include "service.hpp"

namespace orvanta::shell {

using MainThreadPoster = std::function<void(std::function<void()>)>;

// Registers the commands with a service built from the context's update settings and identity. When the
// program runs from an installed bundle, the version it replaced (kept in case this one failed to start) is
// removed now that it has started.
void register_update_service(CommandRegistry& commands, const AppContext& context, MainThreadPoster to_main);

// The same with a given service, for tests.
void register_update_commands(CommandRegistry& commands, std::shared_ptr<update::UpdateService> service,
                              MainThreadPoster to_main);

Json offer_to_json(const update::UpdateService::Offer& offer);

}  // namespace orvanta::shell
