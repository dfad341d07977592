#pragma once
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/value.hpp>
#include <string_view>

namespace orvanta::testing {

struct HttpResult {
  int status = 0;
  std::map<std::string, std::string> headers;  // lower-case names; Set-Cookie values joined by "\n"
  std::string body;

  boost::json::value json() const;  // throws on a non-JSON body
  std::string error() const;        // the "error" text of an error answer
};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request on a fresh connection to 127.0.0.1:port.
HttpResult http_request(unsigned short port, const std::string& method, const std::string& target,
                        const std::optional<std::string>& body = std::nullopt, const HeaderList& headers = {});

// Headers the desktop client adds: client type, timestamp and signature.
HeaderList signed_headers(const std::string& key, const std::string& method, const std::string& target,
                          const std::string& body, std::int64_t timestamp_ms);

// A WebSocket client for tests.
class WebSocketClient {
 public:
  // Connects and performs the upgrade; throws with the refusal's HTTP status in the message.
  WebSocketClient(unsigned short port, const std::string& target, const HeaderList& headers = {});
  ~WebSocketClient();
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  void send(const std::string& text);
  // The next text message; nullopt when none arrives in time or the socket closed.
  std::optional<std::string> receive(std::chrono::milliseconds limit = std::chrono::seconds(10));
  // The code of the close frame the server sent (seen by receive()); 0 while none came.
  int close_code() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The text field `key` of a JSON object (throws when it is missing or not a text).
inline std::string text(const boost::json::value& v, std::string_view key) {
  return std::string(v.at(key).as_string());
}

// The HTTP status of a refused upgrade, or 101 when it was accepted.
int websocket_upgrade_status(unsigned short port, const std::string& target, const HeaderList& headers = {});

}  // namespace orvanta::testing
