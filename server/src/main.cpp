#include <curl/curl.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/signal_set.hpp>
#include <iostream>
#include <thread>
#include <vector>

#include "app/module.hpp"
#include "app/seed.hpp"
#include "config.hpp"
#include "core/crypto.hpp"
#include "core/log.hpp"
#include "db/database.hpp"
#include "db/migrations.hpp"
#include "http/listener.hpp"
#include "mail/mailer.hpp"
#include "realtime/hub.hpp"
#include "realtime/pg_fanout.hpp"

namespace {

using namespace orvanta;

int serve(const Config& config, db::Database& database, const std::vector<app::Module>& modules) {
  realtime::Hub hub;
  mail::Mailer mailer(database, config.smtp);
  app::Services services{config, database, mailer, hub, {}, {}, {}};
  http::Router router;
  for (const auto& module : modules)
    if (module.install) module.install(router, services);

  std::unique_ptr<realtime::PgFanout> fanout_owner;
  if (database.backend() == db::Backend::postgres) {
    auto fanout = std::make_unique<realtime::PgFanout>(database, config.database_url, hub);
    if (!fanout->wait_ready(std::chrono::seconds(10)))
      log::error("realtime: LISTEN not ready yet; events from other servers arrive once it is");
    hub.set_fanout(std::move(fanout));
  }

  http::AppSettings app_settings;
  app_settings.signing_key = config.signing_key;
  app_settings.require_signature = config.require_signature;
  app_settings.public_origin = config.public_url.empty() ? "" : http::origin_of(config.public_url);
  app_settings.client_dir = config.client_dir;
  auto app = std::make_shared<const http::App>(app_settings, std::move(router), services.authenticator);

  const int io_threads = std::min(config.threads, 2);
  boost::asio::io_context io(io_threads);
  const boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address(config.address), config.port);
  http::Server server(io, endpoint, app, hub, {std::chrono::milliseconds(config.request_timeout_ms), config.threads});
  const auto bound = server.local_endpoint();
  const std::string listening = "http://" + bound.address().to_string() + ":" + std::to_string(bound.port());
  services.public_url = config.public_url.empty() ? listening : config.public_url;
  server.start();

  boost::asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](const boost::system::error_code& ec, int) {
    if (ec) return;
    log::line("Stopping: finishing requests in progress");
    server.shutdown(std::chrono::seconds(25), [&io] { io.stop(); });
  });

  log::line("Orvanta API server listening on " + listening);
  std::vector<std::thread> threads;
  for (int i = 1; i < io_threads; ++i) threads.emplace_back([&io] { io.run(); });
  io.run();
  for (auto& thread : threads) thread.join();
  log::line("Orvanta API server stopped");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "serve";
  if (command != "serve" && command != "migrate" && command != "seed-demo") {
    std::cerr << "usage: orvanta-server [serve | migrate | seed-demo]\n";
    return 2;
  }
  try {
    crypto::initialise();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const Config config = load_config_from_environment();
    std::filesystem::create_directories(config.data_dir);
    auto database =
        db::open({config.database_url, config.sqlite_path().string(), static_cast<std::size_t>(config.threads) + 2,
                  std::chrono::milliseconds(config.db_busy_timeout_ms)});
    const auto modules = app::all_modules();
    db::migrate(*database, app::all_migrations(modules));
    if (command == "migrate") return 0;
    if (command == "seed-demo") {
      for (const auto& line : app::seed_demo(*database, modules, config.demo_password, config.data_dir))
        std::cout << line << '\n';
      return 0;
    }
    return serve(config, *database, modules);
  } catch (const std::exception& e) {
    std::cerr << "orvanta-server: " << e.what() << std::endl;
    return 1;
  }
}
