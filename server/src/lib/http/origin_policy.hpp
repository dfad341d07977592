#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "http/message.hpp"

namespace orvanta::http {

// The desktop shell's pages live on this origin; it may call the server cross-origin,
// without credentials. The browser edition is served by the server itself (same origin).
inline constexpr std::string_view kShellOrigin = "orvanta://localhost";

enum class OriginKind { none, shell, same, foreign };

// Classifies the Origin header of a request. Same origin means the origin names the host the
// request was sent to (Host header) or the configured public address.
OriginKind classify_origin(const Request& request, std::string_view public_origin);

// The scheme://host[:port] part of an absolute address.
std::string origin_of(std::string_view url);

// Headers added to answers for the shell's cross-origin calls.
void add_cors_headers(Response& response);
// The answer to a CORS preflight (OPTIONS with Access-Control-Request-Method).
Response preflight_response(OriginKind origin);

}  // namespace orvanta::http
