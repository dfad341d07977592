#pragma once
#include <boost/asio/io_context.hpp>
#include <memory>
#include <string>
#include <vector>

#include "app/config.hpp"
#include "module/module.hpp"

namespace orvanta::realtime {
class Hub;
}

namespace orvanta::app {

// The assembled server: mail, realtime hub (with the PostgreSQL fan-out when used), every
// module's routes, the request pipeline and the listening socket. Used by main and by tests
// that need the server in their own process.
class Runtime {
 public:
  // Binds the listening socket; nothing is served before run().
  Runtime(const Config& config, db::Database& db, const std::vector<Module>& modules);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // "http://address:port" as bound (the port is known even when 0 was asked for).
  const std::string& listening_url() const;
  unsigned short port() const;
  realtime::Hub& hub();
  boost::asio::io_context& io();

  // Serves until shutdown() has finished; runs the I/O threads, the caller's included.
  void run();
  // Stops accepting, finishes requests in flight, closes sockets; run() then returns.
  void shutdown();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace orvanta::app
