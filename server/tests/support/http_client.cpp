/*
 * Speaks HTTP and WebSocket to a server on 127.0.0.1. http_request() opens a connection, sends one
 * request and copies the answer into an HttpResult. WebSocketClient upgrades in its constructor
 * and keeps the stream, read buffer and close code in Impl for later calls; frames are read in
 * receive(), so a close code shows up only after it has run. A refused upgrade becomes an
 * exception whose message ends in the status, which websocket_upgrade_status() reads back.
 */
#include "http_client.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/parse.hpp>
#include <future>

#include "http/request_signature.hpp"

namespace orvanta::testing {
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
namespace websocket = boost::beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

boost::json::value HttpResult::json() const { return boost::json::parse(body); }

std::string HttpResult::error() const {
  const auto value = json();
  return std::string(value.at("error").as_string());
}

HttpResult http_request(unsigned short port, const std::string& method, const std::string& target,
                        const std::optional<std::string>& body, const HeaderList& headers) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  stream.expires_after(std::chrono::seconds(60));
  stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  bhttp::request<bhttp::string_body> request{bhttp::string_to_verb(method), target, 11};
  request.set(bhttp::field::host, "127.0.0.1:" + std::to_string(port));
  // set() replaces, so of two headers with the same name the last one is sent.
  for (const auto& [name, value] : headers) request.set(name, value);
  if (body) {
    // A content type given by the caller wins over the JSON default.
    if (request.find(bhttp::field::content_type) == request.end())
      request.set(bhttp::field::content_type, "application/json");
    request.body() = *body;
  }
  // Derives Content-Length from the body, so it must follow the body's assignment.
  request.prepare_payload();
  bhttp::write(stream, request);
  beast::flat_buffer buffer;
  bhttp::response_parser<bhttp::string_body> parser;
  // Beast's default limit for a response body is 8 MB; a larger answer would end the read with an
  // error.
  parser.body_limit(64 * 1024 * 1024);
  // A HEAD answer may announce a length but carries no body; without this the read would wait for
  // bytes that never come.
  if (method == "HEAD") parser.skip(true);
  bhttp::read(stream, buffer, parser);
  const auto& response = parser.get();
  HttpResult result;
  result.status = static_cast<int>(response.result_int());
  for (const auto& field : response) {
    std::string name(field.name_string());
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto& slot = result.headers[name];
    // Repeated fields share a slot: Set-Cookie values "a=1" and "b=2" become "a=1\nb=2".
    slot += (slot.empty() ? "" : "\n") + std::string(field.value());
  }
  result.body = response.body();
  beast::error_code ignored;
  stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
  return result;
}

HeaderList signed_headers(const std::string& key, const std::string& method, const std::string& target,
                          const std::string& body, std::int64_t timestamp_ms) {
  // Converted once, so the signed text and the header are the same.
  const std::string timestamp = std::to_string(timestamp_ms);
  return {{"X-Client-Type", "desktop"},
          {"X-App-Timestamp", timestamp},
          {"X-App-Signature", http::sign_request(key, timestamp, method, target, body)}};
}

struct WebSocketClient::Impl {
  asio::io_context io;
  websocket::stream<beast::tcp_stream> ws{io};
  beast::flat_buffer buffer;
  int close_code = 0;
};

WebSocketClient::WebSocketClient(unsigned short port, const std::string& target, const HeaderList& headers)
    : impl_(std::make_unique<Impl>()) {
  auto& lowest = beast::get_lowest_layer(impl_->ws);
  lowest.expires_after(std::chrono::seconds(30));
  lowest.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  // The decorator runs while the handshake builds its request, so it has to be set before that
  // call.
  impl_->ws.set_option(websocket::stream_base::decorator([headers](websocket::request_type& request) {
    for (const auto& [name, value] : headers) request.set(name, value);
  }));
  websocket::response_type response;
  beast::error_code ec;
  // The overload with a response and an error code keeps the server's HTTP answer, whose status
  // goes into the exception.
  impl_->ws.handshake(response, "127.0.0.1:" + std::to_string(port), target, ec);
  if (ec) throw std::runtime_error("upgrade refused: " + std::to_string(response.result_int()));
  // The expiry set above would otherwise still apply to the asynchronous reads in receive() and
  // cut off a longer-lived connection.
  lowest.expires_never();
}

WebSocketClient::~WebSocketClient() {
  beast::error_code ignored;
  beast::get_lowest_layer(impl_->ws).socket().close(ignored);
}

void WebSocketClient::send(const std::string& text) {
  impl_->ws.text(true);
  impl_->ws.write(asio::buffer(text));
}

// Starts one asynchronous read and runs the client's own io_context for at most the limit, which
// gives a blocking call with a timeout.
std::optional<std::string> WebSocketClient::receive(std::chrono::milliseconds limit) {
  std::optional<std::string> message;
  bool done = false;
  impl_->ws.async_read(impl_->buffer, [&](beast::error_code ec, std::size_t) {
    done = true;
    // After a server closes with 1000, close_code() returns 1000 and this call returns nullopt.
    if (ec == websocket::error::closed) impl_->close_code = impl_->ws.reason().code;
    if (ec) return;
    message = beast::buffers_to_string(impl_->buffer.data());
    impl_->buffer.consume(impl_->buffer.size());
  });
  // A context that ran out of work in an earlier call stays stopped, and run_for() would return at
  // once without this.
  impl_->io.restart();
  impl_->io.run_for(limit);
  if (!done) {
    // Abandon the read: the socket is no longer usable for further reads.
    beast::error_code ignored;
    beast::get_lowest_layer(impl_->ws).socket().cancel(ignored);
    impl_->io.restart();
    // Lets the cancelled handler finish before returning, because it holds references to this
    // call's local variables.
    impl_->io.run();
    return std::nullopt;
  }
  return message;
}

int WebSocketClient::close_code() const { return impl_->close_code; }

int websocket_upgrade_status(unsigned short port, const std::string& target, const HeaderList& headers) {
  try {
    WebSocketClient client(port, target, headers);
    return 101;
  } catch (const std::runtime_error& e) {
    const std::string text = e.what();
    // Finds the last space, not a colon: in "upgrade refused: 401" it is at index 16, and the text
    // from 17 on is "401".
    const auto colon = text.rfind(' ');
    return std::stoi(text.substr(colon + 1));
  }
}

}  // namespace orvanta::testing
