/*
 * Assembles the server and drives its life. The constructor wires shared services, module routes,
 * the request pipeline and the socket; run() then serves on one or two I/O threads while handlers
 * work on a separate pool. shutdown() starts a chain of callbacks that ends by stopping the
 * io_context, which is what lets run() return, and the destructor then joins the pool.
 */
#include "app/runtime.hpp"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <thread>

#include "core/log.hpp"
#include "db/database.hpp"
#include "http/listener.hpp"
#include "http/shared_limiter.hpp"
#include "mail/mailer.hpp"
#include "mail/settings.hpp"
#include "realtime/hub.hpp"
#include "realtime/pg_fanout.hpp"
#include "realtime/websocket_session.hpp"

namespace orvanta::app {

// Member order matters: members are built top to bottom and destroyed in reverse. The server and
// the timers go before the io_context they use, and services comes after the hub and mailer it is
// built from.
struct Runtime::Parts {
  Parts(const Config& c, db::Database& database)
      : config(c),
        mailer(database, mail::read_smtp_settings(c.settings, c.public_address_is_loopback())),
        services{config, database, mailer, hub},
        workers(static_cast<std::size_t>(c.threads)) {}

  const Config& config;
  realtime::Hub hub;
  mail::Mailer mailer;
  Services services;
  int io_threads = 1;
  boost::asio::io_context io;
  boost::asio::thread_pool workers;  // where handlers (and database work) run
  boost::asio::steady_timer log_flush{io};
  boost::asio::steady_timer closing{io};
  std::unique_ptr<http::Server> server;
  std::string listening_url;
  unsigned short port = 0;
};

Runtime::Runtime(const Config& config, db::Database& db, const std::vector<Module>& modules)
    : parts_(std::make_unique<Parts>(config, db)) {
  auto& p = *parts_;
  // Several servers may share one PostgreSQL database: their limits count there.
  p.services.limiters =
      db.backend() == db::Backend::postgres ? http::database_limiters(db) : http::in_memory_limiters();
  // Sits between two dependencies: modules may use the limiters set just above, and the
  // authenticator handed to the App below is filled in by one of these installs.
  http::Router router = install_modules(modules, p.services);

  if (db.backend() == db::Backend::postgres) {
    // Waits up to ten seconds for the listener; a timeout is only logged, and the hub gets the
    // fan-out either way.
    auto fanout = std::make_unique<realtime::PgFanout>(db, config.database_url, p.hub);
    if (!fanout->wait_ready(std::chrono::seconds(10)))
      log::error("realtime: LISTEN not ready yet; events from other servers arrive once it is");
    p.hub.set_fanout(std::move(fanout));
  }

  http::AppSettings settings;
  settings.signing_key = config.signing_key;
  settings.require_signature = config.require_signature;
  settings.public_origin = config.public_url.empty() ? "" : http::origin_of(config.public_url);
  settings.client_dir = config.client_dir;
  // The client pages the mails link to: their address is the one-use token.
  settings.secret_pages = {"/reset-password/{token}", "/verify-email/{token}"};
  settings.trusted_proxies = config.trusted_proxies;
  settings.limiters = p.services.limiters;
  auto app = std::make_shared<const http::App>(settings, std::move(router), p.services.authenticator);

  // Caps the I/O threads at two, whatever the size of the worker pool: 8 configured threads give
  // 2, and 1 gives 1.
  p.io_threads = std::min(config.threads, 2);
  const boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address(config.address), config.port);
  // An upgrade to a WebSocket that passed its checks becomes a socket of the hub.
  auto sockets = std::make_shared<const realtime::WebSocketShared>(realtime::WebSocketShared{
      p.hub, p.workers,
      [app](std::string_view token) { return app->authenticate(token, http::TokenLookup::fresh).has_value(); },
      std::chrono::milliseconds(config.session_check_ms)});
  p.server = std::make_unique<http::Server>(
      p.io, endpoint, app, p.workers,
      [sockets](boost::beast::tcp_stream stream, http::UpgradeRequest request, http::Principal caller) {
        realtime::open_websocket(std::move(stream), std::move(request), std::move(caller), sockets);
      },
      http::ServerSettings{std::chrono::milliseconds(config.request_timeout_ms)});
  const auto bound = p.server->local_endpoint();
  p.port = bound.port();
  p.listening_url = "http://" + bound.address().to_string() + ":" + std::to_string(p.port);
  // Without a configured URL the bound address stands in, so this can be set only after binding.
  // The modules are already installed by then: one that needs the URL must read it from services
  // later, not copy it during install.
  p.services.public_url = config.public_url.empty() ? p.listening_url : config.public_url;
}

// Work in flight on the pool finishes before what it uses goes.
Runtime::~Runtime() { parts_->workers.join(); }

const std::string& Runtime::listening_url() const { return parts_->listening_url; }
unsigned short Runtime::port() const { return parts_->port; }
realtime::Hub& Runtime::hub() { return parts_->hub; }
boost::asio::io_context& Runtime::io() { return parts_->io; }

namespace {

// Logged lines reach the output within a moment, written together.
void flush_log_periodically(boost::asio::steady_timer& timer) {
  log::flush();
  timer.expires_after(std::chrono::milliseconds(20));
  // A cancelled wait ends the cycle; otherwise each run arms the next, so the io_context keeps
  // having work until it is stopped.
  timer.async_wait([&timer](const boost::system::error_code& ec) {
    if (!ec) flush_log_periodically(timer);
  });
}

}  // namespace

void Runtime::run() {
  auto& p = *parts_;
  p.server->start();
  flush_log_periodically(p.log_flush);
  std::vector<std::thread> threads;
  // Counts from 1 because the calling thread runs the io_context too: with io_threads at 2, one
  // thread is started here.
  for (int i = 1; i < p.io_threads; ++i) threads.emplace_back([&p] { p.io.run(); });
  p.io.run();
  for (auto& thread : threads) thread.join();
  log::flush();
}

void Runtime::shutdown() {
  auto& p = *parts_;
  p.server->shutdown(std::chrono::seconds(25), [&p] {
    p.hub.close_all();
    // Give the close frames a moment to leave before the I/O threads stop.
    p.closing.expires_after(std::chrono::milliseconds(100));
    p.closing.async_wait([&p](const boost::system::error_code&) { p.io.stop(); });
  });
}

}  // namespace orvanta::app
