/*
 * Answers a request by its path: the health check first, then a 404 for everything else under
 * /api, then a file of the built client. Refusals are JSON with an "error" text. The responses
 * leave here without a length, which the session adds before sending.
 */
#include "http/app.hpp"

#include <boost/beast/http.hpp>
#include <boost/json.hpp>
#include <fstream>
#include <sstream>

#include "http/static_files.hpp"

namespace orvanta::http {
namespace bhttp = boost::beast::http;

namespace {

Response json_response(const Request& request, bhttp::status status, const boost::json::value& body) {
  Response response{status, request.version()};
  response.set(bhttp::field::content_type, "application/json; charset=utf-8");
  response.set(bhttp::field::cache_control, "no-store");
  response.body() = boost::json::serialize(body);
  return response;
}

Response error_response(const Request& request, bhttp::status status, std::string_view message) {
  return json_response(request, status, boost::json::object{{"error", message}});
}

Response serve_client(const Request& request, const std::filesystem::path& client_dir, std::string_view path) {
  // An empty client_dir means that no client is served, so every path ends in the 404 below.
  auto file = client_dir.empty() ? std::nullopt : resolve_static(client_dir, path);
  if (!file) return error_response(request, bhttp::status::not_found, "No encontramos lo que buscabas");
  std::ifstream in(file->path, std::ios::binary);
  std::ostringstream body;
  body << in.rdbuf();
  Response response{bhttp::status::ok, request.version()};
  response.set(bhttp::field::content_type, file->content_type);
  // Immutable files may be reused for 31536000 seconds, which is 365 days; the others may be
  // stored but must be checked with the server before each reuse.
  response.set(bhttp::field::cache_control, file->immutable ? "public, max-age=31536000, immutable" : "no-cache");
  response.body() = std::move(body).str();
  return response;
}

}  // namespace

Handler make_app(const Config& config) {
  // Copies the directory, so the handler does not depend on `config` staying alive.
  return [client_dir = config.client_dir](const Request& request) -> Response {
    const std::string_view target = request.target();
    // Without a '?', find gives npos and substr keeps the whole target.
    const std::string_view path = target.substr(0, target.find('?'));
    if (path == "/api/health") {
      if (request.method() != bhttp::verb::get)
        return error_response(request, bhttp::status::method_not_allowed, "Método no permitido");
      return json_response(request, bhttp::status::ok, boost::json::object{{"status", "ok"}, {"version", "1.0.3"}});
    }
    // Comes before the client lookup, so an unknown API path is not searched for among the files.
    // A path such as /apiary does not match and goes on to the client.
    if (path.rfind("/api/", 0) == 0 || path == "/api")
      return error_response(request, bhttp::status::not_found, "No encontramos lo que buscabas");
    if (request.method() != bhttp::verb::get && request.method() != bhttp::verb::head)
      return error_response(request, bhttp::status::method_not_allowed, "Método no permitido");
    return serve_client(request, client_dir, path);
  };
}

}  // namespace orvanta::http
