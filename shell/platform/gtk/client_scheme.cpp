/*
 * Answers the web view's requests for the shell's own scheme from the file table, without a
 * server. Registration ties the handler to the context and passes the scheme along as untyped
 * data. For each request the handler looks up the path, unpacks the file and returns it with the
 * common headers; a path without an entry, or a file that does not unpack, ends in a not-found
 * error.
 */
#include "client_scheme.hpp"

#include <optional>
#include <string>
#include <utility>

#include "serving.hpp"

namespace orvanta::shell::gtk {

namespace {

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto* scheme = static_cast<const ClientScheme*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  const auto served = serve_path(*scheme->files, path && *path ? path : "/",
                                 [](const std::string& line) { g_debug("%s", line.c_str()); });
  auto body = served.entry ? decompress(*served.entry) : std::nullopt;
  if (!body) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "El archivo no está disponible");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const auto size = static_cast<gint64>(body->size());
  // The text moves to the heap because WebKit may read the stream after this function has
  // returned. The byte object deletes it when its last reference goes.
  auto* owned = new std::string(std::move(*body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer text) { delete static_cast<std::string*>(text); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_content_type(response, served.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_set_content_type(headers, served.content_type.c_str(), nullptr);
  for (const auto& [name, value] : scheme->headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  // These drop only this function's own references; what WebKit still needs it holds itself.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

void register_client_scheme(WebKitWebContext* context, const ClientScheme& scheme) {
  webkit_web_context_register_uri_scheme(context, kClientScheme, serve, const_cast<ClientScheme*>(&scheme), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kClientScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kClientScheme);
}

}  // namespace orvanta::shell::gtk
