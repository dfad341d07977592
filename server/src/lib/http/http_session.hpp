#pragma once
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <memory>

#include "http/app.hpp"
#include "http/upgrade.hpp"

namespace orvanta::http {

// What the connections of one listener share.
struct Connections {
  std::shared_ptr<const App> app;
  boost::asio::thread_pool& workers;          // where handlers (and database work) run
  std::chrono::milliseconds request_timeout;  // whole request, and idle keep-alive
  UpgradeHandler upgrade;                     // takes over a WebSocket upgrade that passed its checks
  std::atomic<int> in_flight{0};              // requests being answered and upgrades being checked
  std::atomic<bool> draining{false};          // shutting down: a connection closes after its answer
};

// Serves one accepted connection: reads HTTP/1.1 requests within the limits (headers, per-call
// body size, time), runs the App on the worker pool and writes the answers back, keeping the
// connection alive between them; a WebSocket upgrade goes, once checked, to `connections->upgrade`.
void serve_http(boost::asio::ip::tcp::socket socket, std::shared_ptr<Connections> connections);

}  // namespace orvanta::http
