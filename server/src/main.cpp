/*
 * The server's entry point: checks the command, sets up the libraries, configuration and data
 * directory, opens and migrates the database, then does the one job asked for. The exit code is 2
 * for wrong usage, 1 for an exception and 0 otherwise.
 */
#include <curl/curl.h>

#include <boost/asio/signal_set.hpp>
#include <iostream>
#include <vector>

#include "app/config.hpp"
#include "app/module.hpp"
#include "app/runtime.hpp"
#include "app/seed.hpp"
#include "core/crypto.hpp"
#include "core/log.hpp"
#include "db/database.hpp"
#include "db/migrations.hpp"
#include "storage/files.hpp"

namespace {

using namespace orvanta;

// Blocks in run() until the server stops. The signal handler refers to runtime, which outlives it
// because signals is declared later and so destroyed first.
int serve(const Config& config, db::Database& database, const std::vector<app::Module>& modules) {
  app::Runtime runtime(config, database, modules);
  boost::asio::signal_set signals(runtime.io(), SIGINT, SIGTERM);
  signals.async_wait([&](const boost::system::error_code& ec, int) {
    if (ec) return;
    log::line("Stopping: finishing requests in progress");
    runtime.shutdown();
  });
  log::line("Orvanta API server listening on " + runtime.listening_url());
  runtime.run();
  log::line("Orvanta API server stopped");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "serve";
  // Only store-file counts its arguments: its three plus program and command make 5. The others
  // ignore extra ones.
  const bool known =
      command == "serve" || command == "migrate" || command == "seed-demo" || (command == "store-file" && argc == 5);
  if (!known) {
    std::cerr << "usage: orvanta-server [serve | migrate | seed-demo | store-file ORG PREFIX PATH]\n";
    return 2;
  }
  try {
    crypto::initialise();
    // Done while there is still one thread, since libcurl's global setup should come before any
    // other use of it.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const Config config = load_config(Settings::from_environment());
    std::filesystem::create_directories(config.data_dir);
    auto database =
        db::open({config.database_url, config.sqlite_path().string(), static_cast<std::size_t>(config.threads) + 2,
                  std::chrono::milliseconds(config.db_busy_timeout_ms)});
    const auto modules = app::all_modules();
    // Runs for each command, so seeding, storing and serving find the current schema and "migrate"
    // has nothing left to do.
    db::migrate(*database, app::all_migrations(modules));
    if (command == "migrate") return 0;
    if (command == "seed-demo") {
      for (const auto& line : app::seed_demo(*database, modules, config.demo_password, config.data_dir))
        std::cout << line << '\n';
      return 0;
    }
    if (command == "store-file") {
      // Stored as an upload would be, bound at once: the caller records the printed key.
      storage::Files files(*database, storage::read_storage_settings(config.settings, config.data_dir),
                           [] { return std::string(); });
      std::cout << files.store_path(argv[2], argv[3], argv[4]) << '\n';
      return 0;
    }
    return serve(config, *database, modules);
  } catch (const std::exception& e) {
    std::cerr << "orvanta-server: " << e.what() << std::endl;
    return 1;
  }
}
