#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <functional>
#include <memory>

#include "http/app.hpp"
#include "http/upgrade.hpp"

namespace orvanta::http {

struct ServerSettings {
  std::chrono::milliseconds request_timeout{30'000};  // whole request, and idle keep-alive
};

// The network side: accepts connections on the I/O threads and serves each one (see
// serve_http): the App runs on `workers`, and a WebSocket upgrade that passes its checks goes to
// `upgrade`.
class Server {
 public:
  Server(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint, std::shared_ptr<const App> app,
         boost::asio::thread_pool& workers, UpgradeHandler upgrade, ServerSettings settings);
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  void start();
  boost::asio::ip::tcp::endpoint local_endpoint() const;
  // Stops accepting, lets requests in flight finish (at most `grace`) and then calls `done` on
  // an I/O thread. A connection kept alive closes after its answer; open WebSockets are the
  // caller's to close.
  void shutdown(std::chrono::milliseconds grace, std::function<void()> done);

  struct Shared;  // state shared with the accept loop; defined in listener.cpp

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace orvanta::http
