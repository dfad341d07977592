/*
 * Runs one WebSocket from handshake to end: a read loop, a queue of outgoing texts and a repeated
 * sign-in check. Stream, queue, timer and flags are touched on the stream's executor, and other
 * threads get there by post; hub.receive and the sign-in check may block and run on the worker
 * pool. The hub holds sessions weakly, so the pending handlers, each with a shared pointer to the
 * session, keep it alive. finished() takes it out of the hub when reading or writing fails.
 */
#include "realtime/websocket_session.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>

#include "core/log.hpp"
#include "http/message.hpp"

namespace orvanta::realtime {
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace asio = boost::asio;

namespace {
// A longer message fails the read, which ends the connection.
constexpr std::size_t kMessageLimit = 64 * 1024;
constexpr std::size_t kQueueLimit = 4096;  // a reader this far behind is dropped

// Must be owned by a shared_ptr before accept() is called, because shared_from_this() needs one.
class WebSocketSession final : public Socket, public std::enable_shared_from_this<WebSocketSession> {
 public:
  WebSocketSession(beast::tcp_stream stream, std::shared_ptr<const WebSocketShared> shared, http::Principal principal,
                   std::string token)
      : ws_(std::move(stream)),
        check_timer_(ws_.get_executor()),
        shared_(std::move(shared)),
        principal_(std::move(principal)),
        token_(std::move(token)) {}

  void accept(http::UpgradeRequest request) {
    // The WebSocket stream brings its own timeouts, set below; the TCP stream's timer would
    // interfere with them.
    beast::get_lowest_layer(ws_).expires_never();
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = std::chrono::seconds(30);
    timeout.idle_timeout = std::chrono::seconds(60);  // a ping goes out after 30 s of silence
    timeout.keep_alive_pings = true;
    ws_.set_option(timeout);
    ws_.read_message_max(kMessageLimit);
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& response) { response.set(beast::http::field::server, "Orvanta"); }));
    ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
      // Registered only after the handshake, as nothing can be written before it. A failed
      // handshake leaves no trace in the hub.
      self->shared_->hub.add(self->principal_, self);
      self->read();
      self->schedule_check();
    });
  }

  void send(std::shared_ptr<const std::string> text) override {
    asio::post(ws_.get_executor(), [self = shared_from_this(), text = std::move(text)] {
      if (self->closing_) return;
      if (self->queue_.size() >= kQueueLimit) return self->close_now(CloseCode::going_away);
      self->queue_.push_back(text);
      // Beast allows one write at a time. A size of 1 means none was running, so this text starts
      // one; otherwise the running write goes on to it when done.
      if (self->queue_.size() == 1) self->write_next();
    });
  }

  void close(CloseCode code) override {
    asio::post(ws_.get_executor(), [self = shared_from_this(), code] { self->close_now(code); });
  }

 private:
  // Each read starts the next, so one is pending until an error. With several worker threads two
  // messages of a client may be handled at once, so handlers must not count on their order.
  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->finished();
      // Copied out because the buffer is emptied for the next read while the worker still needs
      // the text.
      std::string text = beast::buffers_to_string(self->buffer_.data());
      self->buffer_.consume(self->buffer_.size());
      // Inbound handlers may touch the database: they run on the worker pool.
      asio::post(self->shared_->workers, [self, text = std::move(text)] {
        try {
          self->shared_->hub.receive(self->principal_, *self, text);
        } catch (const std::exception& e) {
          log::error(std::string("realtime message failed: ") + e.what());
        }
      });
      self->read();
    });
  }

  // The hub closes the sockets of a session that ends; this check also catches a token that
  // expired, and an end whose news never arrived (another server's fan-out failed).
  void schedule_check() {
    if (closing_ || ended_) return;
    // The timer fires once and is set again only after the check has answered, so a slow database
    // does not pile up checks.
    check_timer_.expires_after(shared_->session_check);
    check_timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (ec || self->closing_ || self->ended_) return;
      asio::post(self->shared_->workers, [self] {
        // Stays true when the check throws: a database failure does not sign everyone out.
        bool valid = true;
        try {
          valid = self->shared_->still_signed_in(self->token_);
        } catch (const std::exception& e) {
          log::error(std::string("websocket sign-in check failed: ") + e.what());  // checked again next time
        }
        if (!valid) return self->close(CloseCode::session_ended);
        // Back to the executor, where the timer and the flags belong.
        asio::post(self->ws_.get_executor(), [self] { self->schedule_check(); });
      });
    });
  }

  void write_next() {
    ws_.text(true);
    ws_.async_write(asio::buffer(*queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->finished();
      self->queue_.pop_front();
      if (!self->queue_.empty() && !self->closing_) self->write_next();
    });
  }

  void close_now(CloseCode code) {
    if (closing_) return;
    // From here on new texts are dropped, no further write starts, the sign-in check stops and a
    // second close does nothing.
    closing_ = true;
    check_timer_.cancel();
    // A write in flight still reads the front message and pops it when done: keep that one.
    if (!queue_.empty()) queue_.erase(queue_.begin() + 1, queue_.end());
    ws_.async_close(websocket::close_reason(static_cast<std::uint16_t>(code)),
                    [self = shared_from_this()](beast::error_code) {});
  }

  // A failed read and a failed write may both come here; the second call finds nothing left to
  // remove.
  void finished() {
    ended_ = true;
    check_timer_.cancel();
    shared_->hub.remove(principal_.user_id, this);
  }

  websocket::stream<beast::tcp_stream> ws_;
  asio::steady_timer check_timer_;
  std::shared_ptr<const WebSocketShared> shared_;
  http::Principal principal_;
  std::string token_;
  beast::flat_buffer buffer_;
  // The front is the text being written and stays until its write completes.
  std::deque<std::shared_ptr<const std::string>> queue_;
  bool closing_ = false;
  bool ended_ = false;  // the connection is gone
};

}  // namespace

void open_websocket(beast::tcp_stream stream, http::UpgradeRequest request, http::Principal caller,
                    std::shared_ptr<const WebSocketShared> shared) {
  // The socket checks again, now and then, the token it was opened with.
  auto token = http::query_param(http::split_target(request.target()).second, "token").value_or("");
  // The local pointer is gone after this statement; the handler of the pending handshake keeps the
  // session alive.
  std::make_shared<WebSocketSession>(std::move(stream), std::move(shared), std::move(caller), std::move(token))
      ->accept(std::move(request));
}

}  // namespace orvanta::realtime
