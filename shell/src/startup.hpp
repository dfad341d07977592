#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app_context.hpp"

namespace orvanta::shell {

// Builds the context on a dedicated thread with an 8 MiB stack while the caller waits. On
// failure it writes a fatal message to `err` and exits the process with status 101.
AppContext build_context_or_exit(const std::function<AppContext()>& build, std::ostream& err);

constexpr int kStartupFailureStatus = 101;
constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

// One service of the setup step; `install` throws when the service cannot be set up.
struct ServiceRegistration {
  std::string name;
  std::function<void()> install;
};

// Installs the services in order; the first failure writes a fatal setup error naming the
// service and its cause to `err` and exits with status 101.
void run_setup_or_exit(const std::vector<ServiceRegistration>& services, std::ostream& err);

}  // namespace orvanta::shell
