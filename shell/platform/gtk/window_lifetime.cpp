// The host's windows from creation to closing: making a window with its web view, finding it by
// label, and telling the core when one is created or closed.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge_script.hpp"
#include "shell_window.hpp"
#include "web_view_signals.hpp"
#include "window_placement.hpp"

namespace orvanta::shell::gtk {

// GTK callbacks for a window's end and for the delayed news of its creation. destroyed gets the
// ShellWindow itself as data, while report_created gets a small holder object with the host and a
// label, because its window may be gone by the time it runs.
struct WindowSignals {
  static void destroyed(GtkWidget*, gpointer data) {
    auto* window = static_cast<ShellWindow*>(data);
    // Frees the ShellWindow, so the pointer must not be used after this call.
    window->host->forget(window);
  }

  static gboolean report_created(gpointer data) {
    auto* host = static_cast<GtkHost*>(g_object_get_data(G_OBJECT(data), "shell-host"));
    const char* label = static_cast<const char*>(g_object_get_data(G_OBJECT(data), "shell-label"));
    // Looks the window up again by label instead of keeping a pointer. If it was closed in the
    // meantime, find returns null and nothing is reported here, since forget has already told the
    // core of the failure.
    if (ShellWindow* window = host ? host->find(label) : nullptr; window && !window->created_reported) {
      // From here on, forget treats a close as an ordinary one and no longer as a failed creation.
      window->created_reported = true;
      host->core_->window_created(window->label);
    }
    // Drops the reference create_window handed over with the idle call, which also frees the
    // copied label, so label must not be read below this line.
    g_object_unref(data);
    return G_SOURCE_REMOVE;
  }
};

// Compares labels exactly, one window after another. The pointer returned is borrowed: it stays
// valid until forget erases the window, and is null for an unknown label.
ShellWindow* GtkHost::find(const std::string& label) const {
  for (const auto& window : windows_)
    if (window->label == label) return window.get();
  return nullptr;
}

GtkWindow* GtkHost::window(const std::string& label) const {
  auto* found = find(label);
  return found ? found->window : nullptr;
}

WebKitWebView* GtkHost::web_view(const std::string& label) const {
  auto* found = find(label);
  return found ? found->view : nullptr;
}

GtkWidget* GtkHost::open_dialog(const std::string& label) const {
  auto* found = find(label);
  return found ? found->dialog : nullptr;
}

std::vector<std::string> GtkHost::window_labels() const {
  std::vector<std::string> labels;
  for (const auto& window : windows_) labels.push_back(window->label);
  return labels;
}

// Builds the window and its web view and adds them to windows_, but neither loads a page nor shows
// anything; the callers do that. It does not check that the label is free, so create_window checks
// first. core_ must already exist, because its token goes into the bridge script.
ShellWindow* GtkHost::make_window(const std::string& label, const std::string& title, int width, int height,
                                  bool decorations) {
  auto owned = std::make_unique<ShellWindow>();
  // The signal callbacks keep this raw pointer. It survives the move into windows_ below, since
  // moving a unique_ptr leaves the object where it is.
  ShellWindow* window = owned.get();
  window->host = this;
  window->label = label;
  window->window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window->window, title.c_str());
  gtk_window_set_default_size(window->window, width, height);
  gtk_window_set_decorated(window->window, decorations);
  gtk_window_set_role(window->window, label.c_str());

  window->content = webkit_user_content_manager_new();
  const std::string script = bridge_script(label, core_->token(), context_.api_base_url, origin_);
  // Only the application's own documents in the main frame get the bridge and its secret.
  const std::string own_documents = origin_ + "/*";
  const gchar* const allow_list[] = {own_documents.c_str(), nullptr};
  WebKitUserScript* user_script =
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(window->content, user_script);
  // The content manager holds its own reference to the script, so ours can go.
  webkit_user_script_unref(user_script);
  // The null world name means the page's default script world, the one the bridge script runs in
  // and where it looks for this handler.
  webkit_user_content_manager_register_script_message_handler_with_reply(window->content, kMessageHandler, nullptr);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_enable_developer_extras(settings, context_.dev_server.has_value());
  // The observer runs after the defaults above, so it can change them, and before the view is
  // built with these settings.
  if (observers_.view_settings) observers_.view_settings(settings);
  window->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager",
                                              window->content, "settings", settings, nullptr));
  g_object_unref(settings);
  WebViewSignals::connect(*window);
  track_requested_geometry(*window);
  g_signal_connect(window->window, "destroy", G_CALLBACK(WindowSignals::destroyed), window);
  gtk_container_add(GTK_CONTAINER(window->window), GTK_WIDGET(window->view));
  windows_.push_back(std::move(owned));
  return window;
}

void GtkHost::open_main_window() {
  const WindowDefinition& definition = context_.main_window;
  ShellWindow* window =
      make_window(definition.label, definition.title, definition.width, definition.height, definition.decorations);
  GdkGeometry hints{};
  hints.min_width = definition.min_width;
  hints.min_height = definition.min_height;
  // Only the minimum size flag is passed, so GTK ignores the other, zeroed fields of hints.
  gtk_window_set_geometry_hints(window->window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window->window, definition.resizable);
  gtk_window_set_position(window->window, GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(window->window, definition.always_on_top);
  // No creation event is sent for the main window. Setting the flag here also keeps forget from
  // reporting its close as a failed creation.
  window->created_reported = true;
  // The entry document is "/index.html"; the client is loaded at the root so its router sees "/".
  webkit_web_view_load_uri(window->view, content_uri("/").c_str());
  gtk_widget_show_all(GTK_WIDGET(window->window));
  gtk_window_present(window->window);
}

void GtkHost::create_window(const WindowOptions& options) {
  if (find(options.label)) throw ArgumentError("Ya existe una ventana con la etiqueta «" + options.label + "»");
  ShellWindow* window = make_window(options.label, options.title, options.width, options.height, options.decorations);
  gtk_window_set_keep_above(window->window, options.always_on_top);
  // A position counts only when both coordinates are given; with x alone the window is centred.
  if (options.x && options.y) {
    gtk_window_move(window->window, *options.x, *options.y);
    // Recorded before the fullscreen step below, so that monitor_of picks the monitor the window
    // is moving to, even if the move has not been applied yet.
    window->requested_position = LogicalPoint{*options.x, *options.y};
  } else {
    gtk_window_set_position(window->window, GTK_WIN_POS_CENTER);
  }
  webkit_web_view_load_uri(window->view, content_uri(options.content).c_str());
  gtk_widget_show_all(GTK_WIDGET(window->window));
  if (options.fullscreen) set_fullscreen(options.label, true);
  // Reported once the command has answered, from the main loop.
  GObject* token = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
  g_object_set_data(token, "shell-host", this);
  // The label is copied because options belongs to the caller and may be gone when the idle call
  // runs; g_free releases the copy together with the token.
  g_object_set_data_full(token, "shell-label", g_strdup(options.label.c_str()), g_free);
  g_idle_add(WindowSignals::report_created, token);
}

void GtkHost::close_window(const std::string& label) {
  // Not from inside the web view's own message handler: destroy it from the main loop.
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* request = static_cast<std::pair<GtkHost*, std::string>*>(data);
        // Carrying the label makes a second close request harmless: once the window is gone, find
        // returns null. Destroying the widget emits "destroy", which leads through
        // WindowSignals::destroyed to forget.
        if (ShellWindow* window = request->first->find(request->second)) gtk_widget_destroy(GTK_WIDGET(window->window));
        delete request;
        return G_SOURCE_REMOVE;
      },
      new std::pair<GtkHost*, std::string>(this, label));
}

void GtkHost::forget(ShellWindow* window) {
  // Label and flag are copied out before the erase below, which frees the window they belong to.
  const std::string label = window->label;
  // The callbacks hold the window as their data, so they are disconnected from all three objects
  // before it is freed.
  g_signal_handlers_disconnect_by_data(window->view, window);
  g_signal_handlers_disconnect_by_data(window->content, window);
  g_signal_handlers_disconnect_by_data(window->window, window);
  const bool reported = window->created_reported;
  std::erase_if(windows_, [window](const auto& item) { return item.get() == window; });
  if (!core_) return;
  // The window has already left windows_, so the core's event goes out to the remaining windows
  // only. This covers a window closed between create_window and its idle report.
  if (!reported) core_->window_failed(label, "La ventana «" + label + "» se cerró antes de terminar de crearse");
  core_->window_closed(label);
  // Closing the main window ends the main loop, even when other windows are still open.
  if (label == context_.main_window.label) gtk_main_quit();
}

}  // namespace orvanta::shell::gtk
