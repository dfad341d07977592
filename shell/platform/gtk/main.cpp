// GTK 3 + WebKitGTK host: the main window showing the client from the file table.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "file_table.hpp"
#include "serving.hpp"

namespace {

constexpr const char* kScheme = "orvanta";

void serve_scheme_request(WebKitURISchemeRequest* request, gpointer) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  const auto served = orvanta::shell::serve_path(orvanta::shell::client_file_table(), path ? path : "/",
                                                 [](const std::string& line) { g_debug("%s", line.c_str()); });
  auto body = served.entry ? orvanta::shell::decompress(*served.entry) : std::nullopt;
  if (!body) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "El archivo no está disponible");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  auto* bytes = g_bytes_new(body->data(), body->size());
  auto* stream = g_memory_input_stream_new_from_bytes(bytes);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(body->size()), served.content_type.c_str());
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// With ORVANTA_SHELL_CHECK set the shell reports whether the client mounted and exits:
// the start-up check used by the test command.
void check_mounted(WebKitWebView* view) {
  webkit_web_view_evaluate_javascript(
      view, "document.getElementById('root')?.childElementCount ?? 0", -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        const int children = value ? jsc_value_to_int32(value) : 0;
        if (error) g_error_free(error);
        if (value) g_object_unref(value);
        std::cout << "client mounted: " << (children > 0 ? "yes" : "no") << std::endl;
        std::exit(children > 0 ? 0 : 1);
      },
      nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);

  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, kScheme, serve_scheme_request, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Orvanta");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  GdkGeometry hints{};
  hints.min_width = 1024;
  hints.min_height = 600;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);

  if (std::getenv("ORVANTA_SHELL_CHECK")) {
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, gpointer) {
                       if (event != WEBKIT_LOAD_FINISHED) return;
                       g_timeout_add(
                           500,
                           +[](gpointer data) -> gboolean {
                             check_mounted(WEBKIT_WEB_VIEW(data));
                             return G_SOURCE_REMOVE;
                           },
                           v);
                     }),
                     nullptr);
  }

  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "orvanta://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_window_present(GTK_WINDOW(window));
  gtk_main();
  return 0;
}
