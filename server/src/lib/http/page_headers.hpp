#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "http/message.hpp"

namespace orvanta::http {

// The Content-Security-Policy of the client's pages (contract/content-security-policy.json) with
// its placeholders filled: `api_origin` is the API server's origin, empty when it is the page's
// own ('self' covers it); `api_websocket` its WebSocket origins, space-separated. A directive
// left with no source at all is dropped rather than sent empty.
std::string content_security_policy(std::string_view api_origin, std::string_view api_websocket);

// The security headers of every client file served for the browser edition: the policy above
// for this server, nosniff, the referrer and permissions policies, and HSTS when the public
// address is https. `public_origin` is the configured public address's origin (may be empty);
// without one, the WebSocket origins come from the request's Host.
Headers page_security_headers(std::string_view public_origin, std::optional<std::string_view> host);

}  // namespace orvanta::http
