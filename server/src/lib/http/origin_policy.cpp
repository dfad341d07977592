/*
 * Sorts requests by their Origin header and writes the CORS headers that go with the result.
 * preflight_response takes the kind found by classify_origin, refuses none and foreign with 403,
 * and names the allowed origin for the shell alone, as a same-origin page needs no such
 * permission.
 */
#include "http/origin_policy.hpp"

#include "http/errors.hpp"
#include "http/json.hpp"

namespace orvanta::http {

std::string origin_of(std::string_view url) {
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return std::string(url);
  const auto path_start = url.find('/', scheme_end + 3);
  return std::string(url.substr(0, path_start));
}

OriginKind classify_origin(const Request& request, std::string_view public_origin) {
  const auto origin = request.header("origin");
  if (!origin) return OriginKind::none;
  if (*origin == kShellOrigin) return OriginKind::shell;
  if (!public_origin.empty() && *origin == public_origin) return OriginKind::same;
  if (const auto host = request.header("host")) {
    // Host carries no scheme, so either one is accepted.
    if (*origin == "http://" + std::string(*host) || *origin == "https://" + std::string(*host))
      return OriginKind::same;
  }
  return OriginKind::foreign;
}

void add_cors_headers(Response& response) {
  response.set("access-control-allow-origin", std::string(kShellOrigin));
  // Tells caches that the answer depends on the Origin header.
  response.set("vary", "Origin");
}

Response preflight_response(OriginKind origin) {
  if (origin != OriginKind::shell && origin != OriginKind::same) return error_response(403, text::origin_refused);
  Response response;
  response.status = 204;
  if (origin == OriginKind::shell) add_cors_headers(response);
  response.set("access-control-allow-methods", "GET, POST, PUT, PATCH, DELETE, OPTIONS");
  response.set("access-control-allow-headers",
               "Authorization, Content-Type, X-Client-Type, X-App-Timestamp, X-App-Signature");
  response.set("access-control-max-age", "600");
  return response;
}

}  // namespace orvanta::http
