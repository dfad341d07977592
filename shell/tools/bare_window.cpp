// The benchmark's floor: a bare WebKitGTK window serving the same file table under the same
// scheme, with no bridge, permissions or services. Given a script (argv[1]), it runs it as an
// async function once the page has loaded and prints "@painted" when it settles; it exits when
// standard input closes.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <iostream>
#include <string>

#include "file_table.hpp"
#include "serving.hpp"

namespace {

// Set in main before the page starts loading and read by the load handler; it stays empty when no
// argument is given, which turns the painting step off.
std::string paint_script;

// Answers one request of the custom scheme. A null or empty path is treated as "/", and both an
// unknown path and an entry that cannot be decompressed end as a "not found" error.
void serve(WebKitURISchemeRequest* request, gpointer) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  const auto served = orvanta::shell::serve_path(orvanta::shell::client_file_table(), path && *path ? path : "/", {});
  auto body = served.entry ? orvanta::shell::decompress(*served.entry) : std::nullopt;
  if (!body) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "missing");
    webkit_uri_scheme_request_finish_error(request, error);
    // The request does not take over the error, so it is freed here.
    g_error_free(error);
    return;
  }
  // Copies the body, because WebKit may read the stream after this function has returned and the
  // local buffer is gone.
  GBytes* bytes = g_bytes_new(body->data(), body->size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(body->size()), served.content_type.c_str());
  // Drops only the local references; the request holds its own on the stream, and the stream holds
  // one on the bytes.
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void loaded(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  // The signal fires for several stages of one load, and the script must wait for the last of
  // them.
  if (event != WEBKIT_LOAD_FINISHED || paint_script.empty()) return;
  webkit_web_view_call_async_javascript_function(
      view, paint_script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        // Printed whether the script succeeded or failed, since the error is not requested and a
        // failure only leaves `value` null. `std::endl` flushes, so a process reading through a
        // pipe gets the line at once.
        std::cout << "@painted" << std::endl;
        if (value) g_object_unref(value);
      },
      nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before argv is read: GTK removes the options it recognises, which can shift the
  // script into argv[1].
  gtk_init(&argc, &argv);
  if (argc > 1) paint_script = argv[1];
  WebKitWebContext* context = webkit_web_context_get_default();
  // The scheme and its security settings are registered before the view loads its first address,
  // which already uses them.
  webkit_web_context_register_uri_scheme(context, "orvanta", serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "orvanta");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "orvanta");

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  g_signal_connect(view, "load-changed", G_CALLBACK(loaded), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "orvanta://localhost/");
  gtk_widget_show_all(window);

  GIOChannel* input = g_io_channel_unix_new(0);
  // Watches for hang-up and errors besides input, so a closed pipe wakes the loop too. The bytes
  // read are discarded; only end of file or an error quits.
  g_io_add_watch(
      input, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR),
      [](GIOChannel* channel, GIOCondition, gpointer) -> gboolean {
        gchar buffer[256];
        gsize read = 0;
        const GIOStatus status = g_io_channel_read_chars(channel, buffer, sizeof buffer, &read, nullptr);
        if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
          gtk_main_quit();
          return G_SOURCE_REMOVE;
        }
        return G_SOURCE_CONTINUE;
      },
      nullptr);
  // The watch keeps its own reference to the channel, so it goes on working after this release.
  g_io_channel_unref(input);
  gtk_main();
  return 0;
}
