#pragma once
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <functional>

#include "http/principal.hpp"

namespace orvanta::http {

// The request that asked for a WebSocket, as read: the WebSocket handshake answers it.
using UpgradeRequest = boost::beast::http::request<boost::beast::http::string_body>;

// Takes over a connection whose WebSocket upgrade (GET /api/ws) passed the origin and token
// checks: its stream, the request, not yet answered, and the caller its token names. Called on
// the connection's network thread; from then on the HTTP side holds nothing of the connection.
using UpgradeHandler = std::function<void(boost::beast::tcp_stream stream, UpgradeRequest request, Principal caller)>;

}  // namespace orvanta::http
