#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/signal_set.hpp>
#include <iostream>
#include <thread>
#include <vector>

#include "config.hpp"
#include "http/app.hpp"
#include "http/listener.hpp"

int main() {
  using namespace orvanta;
  try {
    const Config config = load_config_from_environment();
    boost::asio::io_context io(config.threads);
    const boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address(config.address), config.port);
    auto listener = std::make_shared<http::Listener>(io, endpoint, http::make_app(config));
    listener->start();

    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code&, int) {
      listener->stop();
      io.stop();
    });

    const auto bound = listener->local_endpoint();
    std::cout << "Orvanta API server listening on http://" << bound.address().to_string() << ':' << bound.port()
              << std::endl;

    std::vector<std::thread> workers;
    for (int i = 1; i < config.threads; ++i) workers.emplace_back([&io] { io.run(); });
    io.run();
    for (auto& worker : workers) worker.join();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "orvanta-server: " << e.what() << std::endl;
    return 1;
  }
}
