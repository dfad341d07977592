#pragma once
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "http/principal.hpp"
#include "http/upgrade.hpp"
#include "realtime/hub.hpp"

namespace orvanta::realtime {

// Whether the access token a socket was opened with still names a signed-in caller, asked of
// the database afresh. It blocks: asked on the worker pool.
using SignInCheck = std::function<bool(std::string_view access_token)>;

// What the WebSockets of one server share.
struct WebSocketShared {
  Hub& hub;
  boost::asio::thread_pool& workers;  // where messages from clients and sign-in checks run
  SignInCheck still_signed_in;
  std::chrono::milliseconds session_check;  // how often an open socket checks its token again
};

// Serves the WebSocket of an upgrade that passed its checks (see http::UpgradeHandler): answers
// the handshake of `request` on `stream`, registers the socket in the hub under `caller`, writes
// what the hub sends it, hands what the client sends to the hub on the worker pool, and closes
// the socket once the token of the request's address no longer signs the caller in.
void open_websocket(boost::beast::tcp_stream stream, http::UpgradeRequest request, http::Principal caller,
                    std::shared_ptr<const WebSocketShared> shared);

}  // namespace orvanta::realtime
