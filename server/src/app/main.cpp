/*
 * Entry point of the server program, which runs one command and exits. main checks the command
 * line before touching anything, then loads the settings, opens the database and migrates it,
 * whichever command was given. Built-in commands are handled here, the others by the module that
 * declares them, and serve runs until a signal arrives. Exceptions after the check end in one
 * message and exit code 1; bad usage gives 2.
 */
#include <curl/curl.h>

#include <algorithm>
#include <boost/asio/signal_set.hpp>
#include <iostream>
#include <vector>

#include "app/config.hpp"
#include "app/runtime.hpp"
#include "app/seed.hpp"
#include "core/crypto.hpp"
#include "core/log.hpp"
#include "db/database.hpp"
#include "db/migrations.hpp"
#include "module/module.hpp"

namespace {

using namespace orvanta;

int serve(const Config& config, db::Database& database, const std::vector<app::Module>& modules) {
  app::Runtime runtime(config, database, modules);
  // Declared after runtime because it uses runtime's io context and must be destroyed first.
  boost::asio::signal_set signals(runtime.io(), SIGINT, SIGTERM);
  signals.async_wait([&](const boost::system::error_code& ec, int) {
    // An error means the wait was cancelled, not that a signal came.
    if (ec) return;
    log::line("Stopping: finishing requests in progress");
    runtime.shutdown();
  });
  log::line("Orvanta API server listening on " + runtime.listening_url());
  runtime.run();
  log::line("Orvanta API server stopped");
  return 0;
}

// The modules' own commands, by name.
const app::Command* find_command(const std::vector<app::Module>& modules, const std::string& name) {
  // The pointer leads into the caller's vector, which must outlive it unchanged. The first match
  // wins.
  for (const auto& module : modules)
    for (const auto& command : module.commands)
      if (command.name == name) return &command;
  return nullptr;
}

std::string usage(const std::vector<app::Module>& modules) {
  std::string line = "usage: orvanta-server [serve | migrate | seed-demo";
  for (const auto& module : modules)
    for (const auto& command : module.commands) {
      line += " | " + command.name;
      for (const auto& argument : command.arguments) line += " " + argument;
    }
  return line + "]";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "serve";
  // std::min keeps the range valid without arguments: argc 1 gives an empty list, while "x a b"
  // gives a and b.
  const std::vector<std::string> arguments(argv + std::min(argc, 2), argv + argc);
  const auto modules = app::all_modules();
  const app::Command* module_command = find_command(modules, command);
  // A module's command needs exactly the number of arguments it declares; the built-in ones ignore
  // extras.
  const bool known = command == "serve" || command == "migrate" || command == "seed-demo" ||
                     (module_command && module_command->arguments.size() == arguments.size());
  if (!known) {
    std::cerr << usage(modules) << '\n';
    return 2;
  }
  try {
    crypto::initialise();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const Config config = load_config(Settings::from_environment());
    std::filesystem::create_directories(config.data_dir);
    auto database =
        db::open({config.database_url, config.sqlite_path().string(), static_cast<std::size_t>(config.threads) + 2,
                  std::chrono::milliseconds(config.db_busy_timeout_ms)});
    db::migrate(*database, app::all_migrations(modules));
    if (command == "migrate") return 0;
    if (command == "seed-demo") {
      for (const auto& line : app::seed_demo(*database, modules, config.demo_password, config.data_dir))
        std::cout << line << '\n';
      return 0;
    }
    if (module_command) {
      app::CommandContext context{config, *database, std::cout};
      module_command->run(context, arguments);
      return 0;
    }
    return serve(config, *database, modules);
  } catch (const std::exception& e) {
    std::cerr << "orvanta-server: " << e.what() << std::endl;
    return 1;
  }
}
