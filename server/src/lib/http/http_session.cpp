#include "http/http_session.hpp"

#include <unistd.h>
#include <array>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <variant>

#include "core/log.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"

namespace orvanta::http {
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
namespace websocket = boost::beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {
constexpr std::uint32_t kHeaderLimit = 16 * 1024;
constexpr std::size_t kPieceSize = 256 * 1024;  // a streamed body or file is read this much at a time
using BeastRequest = bhttp::request<bhttp::string_body>;
using BeastResponse = bhttp::response<bhttp::string_body>;

Request to_request(const BeastRequest& message, std::string peer) {
  Request request;
  request.method = std::string(message.method_string());
  request.target = std::string(message.target());
  std::tie(request.path, request.query) = split_target(request.target);
  for (const auto& field : message) {
    std::string name(field.name_string());
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    request.headers.emplace_back(std::move(name), std::string(field.value()));
  }
  request.body = message.body();
  request.peer = std::move(peer);
  return request;
}

// A file body is sent separately (see HttpSession::write_file).
BeastResponse to_beast(Response&& response, unsigned version, bool keep_alive) {
  BeastResponse message{static_cast<bhttp::status>(response.status), version};
  message.set(bhttp::field::server, "Orvanta");
  for (auto& [name, value] : response.headers) message.insert(name, value);
  message.body() = std::move(response.body);
  message.keep_alive(keep_alive);
  message.prepare_payload();
  return message;
}

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, std::shared_ptr<Connections> connections)
      : stream_(std::move(socket)), connections_(std::move(connections)) {
    beast::error_code ec;
    const auto remote = stream_.socket().remote_endpoint(ec);
    peer_ = ec ? "-" : remote.address().to_string();
  }

  void start() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->read_header(); });
  }

 private:
  void read_header() {
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    // The route's limit is set once the header names the route; until then the parser's own
    // default (1 MiB) would refuse a larger declared length as a malformed request.
    parser_->body_limit(boost::none);
    stream_.expires_after(connections_->request_timeout);
    bhttp::async_read_header(stream_, buffer_, *parser_,
                             [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_header(ec); });
  }

  void on_header(beast::error_code ec) {
    if (ec == bhttp::error::header_limit) return refuse(431, text::headers_too_large);
    if (ec == bhttp::error::body_limit) return refuse(413, text::too_large);
    if (ec) {
      // A malformed request gets a 400; a closed, failed or timed-out connection just ends.
      const bool parse_error = &ec.category() == &bhttp::make_error_code(bhttp::error::bad_method).category() &&
                               ec != bhttp::error::end_of_stream && ec != bhttp::error::partial_message;
      return parse_error ? refuse(400, "La solicitud no es válida") : close();
    }

    const auto& header = parser_->get();
    const auto [path, query] = split_target(header.target());
    if (path == "/api/ws" && websocket::is_upgrade(header)) return upgrade();

    const std::size_t limit = connections_->app->body_limit(header.method_string(), path);
    if (const auto length = parser_->content_length(); length && *length > limit) return refuse(413, text::too_large);
    parser_->body_limit(limit);
    ++connections_->in_flight;
    counted_ = true;
    if (connections_->app->streams_body(header.method_string(), path)) return open_stream();
    // A call without a body (most reads) is complete with its header: no second read to wait for.
    if (parser_->is_done()) return on_body({});
    continue_then([self = shared_from_this()] { self->read_body(); });
  }

  // A client that sent "Expect: 100-continue" waits for this interim answer before the body.
  void continue_then(std::function<void()> next) {
    const auto& header = parser_->get();
    if (!beast::iequals(header[bhttp::field::expect], "100-continue")) return next();
    auto interim = std::make_shared<bhttp::response<bhttp::empty_body>>(bhttp::status::continue_, header.version());
    bhttp::async_write(stream_, *interim,
                       [self = shared_from_this(), interim, next = std::move(next)](beast::error_code ec, std::size_t) {
                         if (ec) return self->close();
                         next();
                       });
  }

  // A streaming call: its checks run on the worker pool with the headers alone; then the body
  // goes to the route's stream piece by piece, each piece handed over before the next is read.
  void open_stream() {
    stream_request_ = std::make_shared<Request>(to_request(parser_->get(), peer_));
    stream_.expires_never();
    asio::post(connections_->workers, [self = shared_from_this()] {
      auto result = std::make_shared<std::variant<Response, std::unique_ptr<BodyStream>>>(
          self->connections_->app->open_stream(*self->stream_request_));
      asio::post(self->stream_.get_executor(), [self, opened = std::move(result)] {
        if (auto* refused = std::get_if<Response>(opened.get())) return self->send_and_close(std::move(*refused));
        self->body_stream_ = std::move(std::get<std::unique_ptr<BodyStream>>(*opened));
        self->stream_version_ = self->parser_->get().version();
        self->stream_keep_alive_ = self->parser_->get().keep_alive();
        // The interim answer reads the request's header, so the body's parser takes it over after.
        self->continue_then([self] {
          self->stream_parser_.emplace(std::move(*self->parser_));
          self->read_piece();
        });
      });
    });
  }

  void read_piece() {
    if (stream_parser_->is_done()) return hand_over(0);
    piece_.resize(kPieceSize);
    auto& body = stream_parser_->get().body();
    body.data = piece_.data();
    body.size = piece_.size();
    // Room for the largest read the parser makes at a time, so each read takes all it can.
    buffer_.reserve(64 * 1024);
    stream_.expires_after(connections_->request_timeout);  // a time-out per piece, not per upload
    fill_piece();
  }

  // Reads on while more of the body is already waiting, up to a whole piece: each hand-over
  // costs two thread switches, so a fast sender's body goes over in few large pieces, while a
  // slow sender's bytes (and the form ahead of the file) still go over as they come.
  void fill_piece() {
    bhttp::async_read_some(
        stream_, buffer_, *stream_parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
          if (ec == bhttp::error::need_buffer) ec = {};
          if (ec == bhttp::error::body_limit) return self->drop_stream([self] { self->refuse(413, text::too_large); });
          if (ec) return self->drop_stream([self] { self->close(); });
          const std::size_t room = self->stream_parser_->get().body().size;
          beast::error_code unknown;
          if (room > 0 && !self->stream_parser_->is_done() && self->stream_.socket().available(unknown) > 0)
            return self->fill_piece();
          self->hand_over(self->piece_.size() - room);
        });
  }

  // Gives a piece (and, once the body is complete, the end) to the stream on the worker pool.
  void hand_over(std::size_t got) {
    stream_.expires_never();
    const bool done = stream_parser_->is_done();
    asio::post(connections_->workers, [self = shared_from_this(), got, done] {
      auto result = std::make_shared<std::optional<Response>>();
      auto& stream = *self->body_stream_;
      if (got > 0) *result = stream.write(std::string_view(self->piece_.data(), got));
      if (!*result && done) *result = stream.finish();
      if (*result) self->body_stream_.reset();
      asio::post(self->stream_.get_executor(), [self, answer = std::move(result), done] {
        if (!*answer) return self->read_piece();
        if (!done) return self->send_and_close(std::move(**answer));  // the rest of the body is not read
        self->write(std::make_shared<BeastResponse>(to_beast(
            std::move(**answer), self->stream_version_, self->stream_keep_alive_ && !self->connections_->draining)));
      });
    });
  }

  // Drops the stream (undoing its work) on the worker pool, then goes on.
  void drop_stream(std::function<void()> next) {
    asio::post(connections_->workers, [self = shared_from_this(), next = std::move(next)] {
      self->body_stream_.reset();
      asio::post(self->stream_.get_executor(), next);
    });
  }

  void read_body() {
    bhttp::async_read(stream_, buffer_, *parser_,
                      [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_body(ec); });
  }

  void on_body(beast::error_code ec) {
    if (ec == bhttp::error::body_limit) return refuse(413, text::too_large);
    if (ec) return close();
    stream_.expires_never();  // the handler may take a while; the write gets its own limit
    auto message = parser_->release();
    const unsigned version = message.version();
    const bool keep_alive = message.keep_alive();
    auto request = std::make_shared<Request>(to_request(message, peer_));
    // An answer kept in memory goes out from here; every other call is handled on the worker pool.
    if (auto answer = connections_->app->answer_quickly(*request)) return send(std::move(*answer), version, keep_alive);
    asio::post(connections_->workers, [self = shared_from_this(), request, version, keep_alive] {
      auto answer = self->connections_->app->handle(*request);
      const auto send = [self, version, keep_alive](Response&& made) {
        auto kept = std::make_shared<Response>(std::move(made));
        asio::post(self->stream_.get_executor(),
                   [self, kept, version, keep_alive] { self->send(std::move(*kept), version, keep_alive); });
      };
      if (!answer.awaited) return send(std::move(answer));
      // The answer waits on another server, off this pool; `request` lives as long as the wait.
      const auto start = std::move(answer.awaited);
      start([send, request](const AnswerStep& step) { send(step()); });
    });
  }

  void send(Response answer, unsigned version, bool keep_alive) {
    file_ = std::move(answer.file);
    write(std::make_shared<BeastResponse>(to_beast(std::move(answer), version, keep_alive && !connections_->draining)));
  }

  void write(std::shared_ptr<BeastResponse> response) {
    if (file_) return write_file(std::move(response));
    stream_.expires_after(connections_->request_timeout);
    bhttp::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code ec, std::size_t) {
      self->after_write(ec, response->keep_alive());
    });
  }

  void after_write(beast::error_code ec, bool keep_alive) {
    done_with_request();
    if (ec || !keep_alive || connections_->draining) return close();
    read_header();
  }

  // An answer whose body is a slice of a file: the header, then the file a piece at a time.
  void write_file(std::shared_ptr<BeastResponse> head) {
    auto file = std::move(*file_);
    file_.reset();
    auto message = std::make_shared<bhttp::response<bhttp::buffer_body>>(head->result(), head->version());
    for (const auto& field : head->base()) message->insert(field.name_string(), field.value());
    message->content_length(file.length);
    message->keep_alive(head->keep_alive());
    message->body().data = nullptr;
    message->body().more = file.length > 0;
    auto serializer = std::make_shared<bhttp::response_serializer<bhttp::buffer_body>>(*message);
    stream_.expires_after(connections_->request_timeout);
    bhttp::async_write_header(
        stream_, *serializer,
        [self = shared_from_this(), message, serializer, file](beast::error_code ec, std::size_t) {
          if (ec) return self->after_write(ec, false);
          self->write_file_piece(message, serializer, file);
        });
  }

  void write_file_piece(std::shared_ptr<bhttp::response<bhttp::buffer_body>> message,
                        std::shared_ptr<bhttp::response_serializer<bhttp::buffer_body>> serializer, FileBody file) {
    if (file.length == 0) return after_write({}, message->keep_alive());
    piece_.resize(std::min<std::uint64_t>(kPieceSize, file.length));
    const auto got = ::pread(file.file->fd(), piece_.data(), piece_.size(), static_cast<off_t>(file.offset));
    if (got <= 0) return after_write(bhttp::error::partial_message, false);  // the file shrank or failed: cut short
    file.offset += static_cast<std::uint64_t>(got);
    file.length -= static_cast<std::uint64_t>(got);
    message->body().data = piece_.data();
    message->body().size = static_cast<std::size_t>(got);
    message->body().more = file.length > 0;
    stream_.expires_after(connections_->request_timeout);
    bhttp::async_write(stream_, *serializer,
                       [self = shared_from_this(), message, serializer, file](beast::error_code ec, std::size_t) {
                         if (ec == bhttp::error::need_buffer) ec = {};
                         if (ec) return self->after_write(ec, false);
                         self->write_file_piece(message, serializer, file);
                       });
  }

  // Answers without reading the rest of the request, then closes the connection.
  void refuse(int status, std::string_view message) {
    log::line("access " + peer_ + " - - " + std::to_string(status));
    send_and_close(error_response(status, message));
  }

  void send_and_close(Response answer) {
    auto response = std::make_shared<BeastResponse>(to_beast(std::move(answer), 11, false));
    stream_.expires_after(connections_->request_timeout);
    bhttp::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code, std::size_t) {
      self->done_with_request();
      self->linger_close();
    });
  }

  // Closing a socket with unread input resets the connection, and the client may lose the
  // answer before reading it; so stop sending, then discard what still comes for a moment.
  void linger_close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(std::chrono::seconds(2));
    drain();
  }

  void drain() {
    stream_.async_read_some(asio::buffer(discard_), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->close();
      self->drain();
    });
  }

  void upgrade() {
    auto message = std::make_shared<UpgradeRequest>(parser_->release());
    auto request = std::make_shared<Request>(to_request(*message, peer_));
    if (!connections_->app->websocket_origin_allowed(*request)) return refuse(403, text::origin_refused);
    ++connections_->in_flight;
    counted_ = true;
    asio::post(connections_->workers, [self = shared_from_this(), message, request] {
      std::optional<Principal> principal;
      try {
        principal = self->connections_->app->authenticate(request->query_param("token").value_or(""));
      } catch (const std::exception& e) {
        log::error(std::string("websocket sign-in check failed: ") + e.what());
      }
      log::line("access " + self->peer_ + " GET /api/ws " + (principal ? "101" : "401"));
      asio::post(self->stream_.get_executor(), [self, message, principal] {
        if (!principal) return self->refuse(401, text::unauthenticated);
        self->done_with_request();
        if (self->connections_->draining) return self->close();
        self->connections_->upgrade(beast::tcp_stream(self->stream_.release_socket()), std::move(*message), *principal);
      });
    });
  }

  void done_with_request() {
    if (counted_) --connections_->in_flight;
    counted_ = false;
  }

  void close() {
    done_with_request();
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  std::shared_ptr<Connections> connections_;
  beast::flat_buffer buffer_;
  std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
  // A streaming call: its headers, its stream, and the parser that reads the body in pieces.
  std::shared_ptr<Request> stream_request_;
  std::unique_ptr<BodyStream> body_stream_;
  std::optional<bhttp::request_parser<bhttp::buffer_body>> stream_parser_;
  unsigned stream_version_ = 11;
  bool stream_keep_alive_ = false;
  std::vector<char> piece_;       // a piece of a streamed body or of a file being sent
  std::optional<FileBody> file_;  // the body of the answer being written, when it is a file
  std::string peer_;
  bool counted_ = false;
  std::array<char, 4096> discard_{};
};

}  // namespace

void serve_http(tcp::socket socket, std::shared_ptr<Connections> connections) {
  std::make_shared<HttpSession>(std::move(socket), std::move(connections))->start();
}

}  // namespace orvanta::http
