/*
 * Reads JSON requests from standard input on the GTK main loop, picks the operation by `op`, and
 * acts on the host's window with the given label. Script results arrive in a later WebKit
 * callback, so answers can come out of order and are matched to requests by their id. Notices of
 * loaded pages and opened links share the same output. The end of input quits the main loop, which
 * ends the shell.
 */
#include "test_control.hpp"

#include <gdk/gdk.h>

#include <cstdlib>
#include <iostream>

namespace orvanta::shell::gtk {
namespace {

// Not owned. It is set before the input watch exists, and the host must live as long as requests
// can arrive.
GtkHost* control_host = nullptr;

// A dump without indentation escapes line breaks inside strings, so a message is always one line;
// the flush lets a reader on a pipe see it at once.
void send(const Json& message) { std::cout << "@control " << message.dump() << std::endl; }

// `value` becomes the result or the error text: id 7 with ok false and "no button" gives
// {"error":"no button","id":7,"ok":false}.
void answer(const Json& id, bool ok, const Json& value) {
  Json message{{"id", id}, {"ok", ok}};
  message[ok ? "value" : "error"] = value;
  send(message);
}

// The label must name an existing window; the caller takes its labels from the host's own list.
Json window_state(const std::string& label) {
  GtkWindow* window = control_host->window(label);
  int x = 0, y = 0, width = 0, height = 0;
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  // Until the window is realized it has no GdkWindow; position and monitor then stay zero and
  // keepAbove is false.
  if (surface) gdk_window_get_origin(surface, &x, &y);
  gtk_window_get_size(window, &width, &height);
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkMonitor* monitor = surface ? gdk_display_get_monitor_at_window(display, surface) : nullptr;
  GdkRectangle area{};
  if (monitor) gdk_monitor_get_geometry(monitor, &area);
  return Json{{"label", label},
              {"title", gtk_window_get_title(window)},
              {"x", x},
              {"y", y},
              {"width", width},
              {"height", height},
              {"decorated", static_cast<bool>(gtk_window_get_decorated(window))},
              {"keepAbove", surface ? (gdk_window_get_state(surface) & GDK_WINDOW_STATE_ABOVE) != 0 : false},
              {"visible", static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(window)))},
              {"monitor", {{"x", area.x}, {"y", area.y}, {"width", area.width}, {"height", area.height}}}};
}

void run_script(const Json& id, const std::string& label, const std::string& body) {
  WebKitWebView* view = control_host->web_view(label);
  if (!view) return answer(id, false, "no window " + label);
  // The script ends after this function has returned, so the id is copied to the heap; the
  // callback deletes it on success and failure alike.
  auto* pending = new Json(id);
  // The text runs as the body of an async function: it must use `return` to give a value, and a
  // returned promise is awaited first.
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* request = static_cast<Json*>(data);
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (!value) {
          answer(*request, false, error ? error->message : "script failed");
          if (error) g_error_free(error);
        } else {
          // An undefined result has no JSON form and is answered as null.
          gchar* text = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
          answer(*request, true, text ? Json::parse(text, nullptr, false) : Json());
          g_free(text);
          g_object_unref(value);
        }
        delete request;
      },
      pending);
}

// Finds the dialog's button for `response` and clicks it, as the user would.
bool click_dialog_button(GtkWidget* dialog, gint response) {
  GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
  if (!button) return false;
  gtk_button_clicked(GTK_BUTTON(button));
  return true;
}

void handle(const Json& request) {
  // A request without an id is answered with a null id, and one without a window goes to "main".
  const Json id = request.value("id", Json());
  const std::string op = request.value("op", "");
  const std::string label = request.value("window", "main");
  if (op == "eval") return run_script(id, label, request.value("script", ""));
  if (op == "windows") {
    Json list = Json::array();
    for (const auto& name : control_host->window_labels()) list.push_back(window_state(name));
    return answer(id, true, list);
  }
  // The operations below need a live window; "eval" makes its own check and "windows" takes no
  // label.
  if (!control_host->window(label)) return answer(id, false, "no window " + label);
  if (op == "resize") {
    // The answer confirms the request only; the window may take its new size later.
    gtk_window_resize(control_host->window(label), request.value("width", 0), request.value("height", 0));
    return answer(id, true, nullptr);
  }
  if (op == "dialog") {
    GtkWidget* dialog = control_host->open_dialog(label);
    // No open question is a success with a null value, so a caller can ask repeatedly until one
    // appears.
    if (!dialog) return answer(id, true, nullptr);
    gchar* text = nullptr;
    g_object_get(dialog, "text", &text, nullptr);
    // Text and title are copied before any click, because the click's response handler destroys
    // the dialog.
    const Json shown{{"text", text ? text : ""}, {"title", gtk_window_get_title(GTK_WINDOW(dialog))}};
    g_free(text);
    // Any action other than "accept" or "cancel" just reads the dialog and leaves it open.
    const std::string action = request.value("action", "read");
    if (action == "accept" && !click_dialog_button(dialog, GTK_RESPONSE_ACCEPT)) return answer(id, false, "no button");
    if (action == "cancel" && !click_dialog_button(dialog, GTK_RESPONSE_CANCEL)) return answer(id, false, "no button");
    return answer(id, true, shown);
  }
  answer(id, false, "unknown op " + op);
}

gboolean on_input(GIOChannel* channel, GIOCondition condition, gpointer) {
  if (condition & (G_IO_HUP | G_IO_ERR)) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  gchar* line = nullptr;
  gsize length = 0;
  const GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
  if (status == G_IO_STATUS_EOF) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  if (line) {
    // Parsing is told not to throw: a malformed line yields a value that is not an object and is
    // dropped without an answer.
    const Json request = Json::parse(line, nullptr, false);
    if (request.is_object()) handle(request);
    g_free(line);
  }
  return G_SOURCE_CONTINUE;
}

// What a journey sets in the environment: a loopback HTTPS server's certificate, trusted for its
// host alone; one foreign address the main frames may load; stand-in camera and microphone, so
// that what a page is granted can be seen on a machine without any.
void apply_test_environment(GtkHost& host) {
  const char* certificate_file = std::getenv("ORVANTA_TEST_TRUSTED_CERTIFICATE");
  const char* certificate_host = std::getenv("ORVANTA_TEST_TRUSTED_HOST");
  // Both variables are needed; one alone changes nothing. A certificate that cannot be loaded is
  // reported on standard error and the run goes on.
  if (certificate_file && certificate_host) {
    GError* error = nullptr;
    GTlsCertificate* certificate = g_tls_certificate_new_from_file(certificate_file, &error);
    if (!certificate) {
      std::cerr << "test certificate: " << (error ? error->message : "unreadable") << std::endl;
      if (error) g_error_free(error);
    } else {
      webkit_web_context_allow_tls_certificate_for_host(host.web_context(), certificate, certificate_host);
      g_object_unref(certificate);
    }
  }
  if (const char* url = std::getenv("ORVANTA_TEST_LET_THROUGH")) host.let_through(url);
}

}  // namespace

// Call this before the main window opens, or its web view would be made without these settings.
void start_test_control(GtkHost& host, ShellCore&) {
  control_host = &host;
  apply_test_environment(host);
  // Only presence counts: even the value "0" turns the mock devices on.
  const bool fake_media = std::getenv("ORVANTA_TEST_FAKE_MEDIA") != nullptr;
  host.set_observers({.page_loaded =
                          [](const std::string& label) {
                            send(Json{{"event", "loaded"}, {"window", label}});
                          },
                      .view_settings =
                          [fake_media](WebKitSettings* settings) {
                            // The pages' console (refused loads included) joins the output the journeys read.
                            webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
                            webkit_settings_set_enable_mock_capture_devices(settings, fake_media);
                          },
                      .link_opened =
                          [](const std::string& label, const std::string& url) {
                            send(Json{{"event", "link-opened"}, {"window", label}, {"url", url}});
                          }});
  GIOChannel* channel = g_io_channel_unix_new(0);
  g_io_add_watch(channel, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), on_input, nullptr);
  // The watch holds its own reference, so the channel lives until on_input removes it.
  g_io_channel_unref(channel);
}

}  // namespace orvanta::shell::gtk
