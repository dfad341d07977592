/*
 * Accepts TCP connections and hands each to serve_http, then drains them on shutdown. The
 * constructor already binds and listens, start() begins the accept loop, and shutdown() closes the
 * acceptor and polls the count of requests in flight. Pending handlers hold the Shared state by
 * shared_ptr, so it outlives the Server if need be, but the io_context is held by reference and
 * must outlive them.
 */
#include "http/listener.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/error.hpp>

#include "http/http_session.hpp"

namespace orvanta::http {
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

struct Server::Shared {
  Shared(asio::io_context& context, std::shared_ptr<Connections> served)
      : io(context), acceptor(asio::make_strand(context)), connections(std::move(served)) {}

  asio::io_context& io;
  // Has its own strand, so accept handlers and the close in shutdown() never run at the same time.
  tcp::acceptor acceptor;
  std::shared_ptr<Connections> connections;
};

namespace {

void accept_loop(const std::shared_ptr<Server::Shared>& shared) {
  // Each accepted socket gets a new strand, which serializes one connection's handlers while
  // different connections run in parallel.
  shared->acceptor.async_accept(asio::make_strand(shared->io),
                                [shared](boost::beast::error_code ec, tcp::socket socket) {
                                  // A closed acceptor ends the loop; after other errors, such as a
                                  // client that gave up early, accepting goes on.
                                  if (ec == asio::error::operation_aborted || !shared->acceptor.is_open()) return;
                                  if (!ec) serve_http(std::move(socket), shared->connections);
                                  accept_loop(shared);
                                });
}

void wait_for_drain(const std::shared_ptr<Server::Shared>& shared, std::shared_ptr<asio::steady_timer> timer,
                    std::chrono::steady_clock::time_point deadline, std::function<void()> done) {
  // Checked every 20 ms, so done can come slightly after the deadline: with a grace of 50 ms, the
  // checks fall at about 0, 20, 40 and 60 ms.
  if (shared->connections->in_flight <= 0 || std::chrono::steady_clock::now() >= deadline) return done();
  timer->expires_after(std::chrono::milliseconds(20));
  timer->async_wait([shared, timer, deadline, done = std::move(done)](boost::beast::error_code) mutable {
    wait_for_drain(shared, timer, deadline, std::move(done));
  });
}

}  // namespace

Server::Server(asio::io_context& io, const tcp::endpoint& endpoint, std::shared_ptr<const App> app,
               asio::thread_pool& workers, UpgradeHandler upgrade, ServerSettings settings)
    : shared_(std::make_shared<Shared>(
          io, std::make_shared<Connections>(std::move(app), workers, settings.request_timeout, std::move(upgrade)))) {
  // These calls throw on failure, so a port already in use shows up in the constructor, before
  // start().
  shared_->acceptor.open(endpoint.protocol());
  shared_->acceptor.set_option(asio::socket_base::reuse_address(true));
  shared_->acceptor.bind(endpoint);
  shared_->acceptor.listen(asio::socket_base::max_listen_connections);
}

void Server::start() { accept_loop(shared_); }

tcp::endpoint Server::local_endpoint() const { return shared_->acceptor.local_endpoint(); }

void Server::shutdown(std::chrono::milliseconds grace, std::function<void()> done) {
  asio::post(shared_->acceptor.get_executor(), [shared = shared_, grace, done = std::move(done)]() mutable {
    // Set before the count is first read, so connections answering meanwhile already know to
    // close.
    shared->connections->draining = true;
    boost::beast::error_code ignored;
    shared->acceptor.close(ignored);
    auto timer = std::make_shared<asio::steady_timer>(shared->io);
    wait_for_drain(shared, timer, std::chrono::steady_clock::now() + grace, std::move(done));
  });
}

}  // namespace orvanta::http
