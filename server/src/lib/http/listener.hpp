#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <functional>
#include <memory>

#include "http/app.hpp"
#include "realtime/hub.hpp"

namespace orvanta::http {

struct ServerSettings {
  std::chrono::milliseconds request_timeout{30'000};  // whole request, and idle keep-alive
  int worker_threads = 4;                             // where handlers (and database work) run
  std::chrono::milliseconds session_check{60'000};    // how often an open socket re-checks its token
};

// The network side: accepts connections on the I/O threads, reads HTTP/1.1 requests within
// the limits (headers, per-call body size, time), runs the App on the worker pool and writes
// the answer back; upgrades /api/ws to a WebSocket registered in the hub.
class Server {
 public:
  Server(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint, std::shared_ptr<const App> app,
         realtime::Hub& hub, ServerSettings settings);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  void start();
  boost::asio::ip::tcp::endpoint local_endpoint() const;
  // Stops accepting, lets requests in flight finish (at most `grace`), closes the sockets and
  // then calls `done` on an I/O thread.
  void shutdown(std::chrono::milliseconds grace, std::function<void()> done);

  struct Shared;  // state shared with the connections; defined in listener.cpp

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace orvanta::http
