/*
 * Accepts TCP connections and runs each as a chain of callbacks: read a request, call the handler,
 * write the answer, then read again or close. Each pending callback holds a shared pointer to its
 * session, which lives until none is left. The acceptor and every socket have a strand of their
 * own, but the one handler is shared, so with several threads on the io_context it can be called
 * at the same time.
 */
#include "http/listener.hpp"

#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <iostream>

namespace orvanta::http {
namespace beast = boost::beast;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

constexpr auto kIdleTimeout = std::chrono::seconds(30);
// Applies to every request, so a larger limit on a route would have no effect for requests that
// arrive here.
constexpr std::uint64_t kMaxBody = 1024 * 1024;

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, std::shared_ptr<const Handler> handler)
      : stream_(std::move(socket)), handler_(std::move(handler)) {}

  void start() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->read(); });
  }

 private:
  void read() {
    // A parser serves for one message, so each request gets a new one.
    parser_.emplace();
    parser_->body_limit(kMaxBody);
    // The time covers the wait, the read and the write of the answer; the next read() renews it.
    stream_.expires_after(kIdleTimeout);
    beast::http::async_read(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_read(ec); });
  }

  void on_read(beast::error_code ec) {
    if (ec == beast::http::error::end_of_stream) return close();
    // Timeouts and bodies over the limit end here too: no answer is sent, and the socket closes
    // with the session.
    if (ec) return;
    auto request = parser_->release();
    // Kept in a member because async_write uses it until its callback runs.
    response_ = std::make_shared<Response>((*handler_)(request));
    response_->keep_alive(request.keep_alive());
    // Sets Content-Length from the body, so the body must be final by now.
    response_->prepare_payload();
    beast::http::async_write(stream_, *response_, [self = shared_from_this()](beast::error_code write_ec, std::size_t) {
      if (write_ec) return;
      if (!self->response_->keep_alive()) return self->close();
      self->read();
    });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
  }

  beast::tcp_stream stream_;
  // Kept between requests, as it may already hold bytes of the next one.
  beast::flat_buffer buffer_;
  std::optional<beast::http::request_parser<beast::http::string_body>> parser_;
  std::shared_ptr<const Handler> handler_;
  std::shared_ptr<Response> response_;
};

}  // namespace

Listener::Listener(asio::io_context& io, const tcp::endpoint& endpoint, Handler handler)
    : io_(io), acceptor_(asio::make_strand(io)), handler_(std::make_shared<const Handler>(std::move(handler))) {
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(asio::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
}

// The listener must already be owned by a shared_ptr, or shared_from_this throws.
void Listener::start() { accept(); }

void Listener::stop() {
  // Posted so that the close runs on the acceptor's strand, never alongside an accept. Sessions
  // already open carry on.
  asio::post(acceptor_.get_executor(), [self = shared_from_this()] {
    beast::error_code ignored;
    self->acceptor_.close(ignored);
  });
}

tcp::endpoint Listener::local_endpoint() const { return acceptor_.local_endpoint(); }

void Listener::accept() {
  acceptor_.async_accept(asio::make_strand(io_), [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
    // Closing the acceptor in stop() ends the loop here; after other errors it goes on to the next
    // connection.
    if (ec == asio::error::operation_aborted) return;
    if (!ec) std::make_shared<Session>(std::move(socket), self->handler_)->start();
    self->accept();
  });
}

}  // namespace orvanta::http
