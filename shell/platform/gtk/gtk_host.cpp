#include "gtk_host.hpp"

#include <gdk/gdkx.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "bridge_script.hpp"
#include "content_security_policy.hpp"
#include "page_trust.hpp"
#include "security_headers.hpp"
#include "serving.hpp"
#include "shell_settings.hpp"

namespace orvanta::shell::gtk {

namespace {
constexpr const char* kScheme = "orvanta";
constexpr int kTaskThreads = 2;

struct Task {
  std::function<Json()> work;
  Reply reply;
  bool ok = false;
  Json result;
};

// On a pool thread: do the work, then hand the answer to the main loop (WebKit is not thread-safe).
void run_on_pool(gpointer data, gpointer) {
  auto* task = static_cast<Task*>(data);
  try {
    task->result = task->work();
    task->ok = true;
  } catch (const std::exception& e) {
    task->result = e.what();
  }
  g_idle_add(
      [](gpointer done) -> gboolean {
        auto* finished = static_cast<Task*>(done);
        if (finished->ok)
          finished->reply.resolve(finished->result);
        else
          finished->reply.reject(finished->result.get<std::string>());
        delete finished;
        return G_SOURCE_REMOVE;
      },
      task);
}
constexpr const char* kSchemeOrigin = "orvanta://localhost";
}  // namespace

struct ShellWindow {
  GtkHost* host;
  std::string label;
  GtkWindow* window;
  WebKitWebView* view;
  WebKitUserContentManager* content;
  GtkWidget* dialog = nullptr;  // the open confirmation question, if any
  std::string committed_uri;    // the main frame's document once committed; empty while loading
  bool created_reported = false;
  std::optional<LogicalPoint> requested_position;
  std::optional<LogicalSize> requested_size;
  // Full screen without a window manager that implements it: the geometry to go back to.
  bool emulated_fullscreen = false;
  GdkRectangle restore{};
  bool restore_decorated = true;
};

// GObject callbacks; they reach the host through the ShellWindow they were connected with.
struct HostCallbacks {
  static void serve(WebKitURISchemeRequest* request, gpointer data) {
    const auto* host = static_cast<const GtkHost*>(data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    const auto served = serve_path(*host->context_.files, path && *path ? path : "/",
                                   [](const std::string& line) { g_debug("%s", line.c_str()); });
    auto body = served.entry ? decompress(*served.entry) : std::nullopt;
    if (!body) {
      GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "El archivo no está disponible");
      webkit_uri_scheme_request_finish_error(request, error);
      g_error_free(error);
      return;
    }
    const auto size = static_cast<gint64>(body->size());
    auto* owned = new std::string(std::move(*body));
    GBytes* bytes = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer text) { delete static_cast<std::string*>(text); }, owned);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
    webkit_uri_scheme_response_set_content_type(response, served.content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_set_content_type(headers, served.content_type.c_str(), nullptr);
    for (const auto& [name, value] : host->response_headers_)
      soup_message_headers_append(headers, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
  }

  static gboolean message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
    auto* window = static_cast<ShellWindow*>(data);
    webkit_script_message_reply_ref(reply);
    JSCContext* js = jsc_value_get_context(value);
    g_object_ref(js);
    Reply answer([reply, js](bool ok, const Json& result) {
      if (ok) {
        const std::string text = result.dump();
        JSCValue* returned = jsc_value_new_from_json(js, text.c_str());
        webkit_script_message_reply_return_value(reply, returned);
        g_object_unref(returned);
      } else {
        webkit_script_message_reply_return_error_message(reply, result.get<std::string>().c_str());
      }
      webkit_script_message_reply_unref(reply);
      g_object_unref(js);
    });
    GtkHost* host = window->host;
    if (!jsc_value_is_string(value)) {
      answer.reject("El mensaje del comando debe ser un texto JSON");
    } else if (!host->document_is_ours(*window)) {
      answer.reject("Esta página no puede usar comandos nativos");
    } else {
      gchar* text = jsc_value_to_string(value);
      host->core_->handle_message(window->label, text, answer);
      g_free(text);
    }
    return TRUE;
  }

  static void confirm_answered(GtkDialog* dialog, gint response, gpointer data) {
    auto* script_dialog = static_cast<WebKitScriptDialog*>(data);
    webkit_script_dialog_confirm_set_confirmed(script_dialog, response == GTK_RESPONSE_ACCEPT);
    webkit_script_dialog_close(script_dialog);
    g_object_set_data(G_OBJECT(dialog), "answered", GINT_TO_POINTER(1));
    gtk_widget_destroy(GTK_WIDGET(dialog));
  }

  static void confirm_destroyed(GtkWidget* dialog, gpointer data) {
    auto* window = static_cast<ShellWindow*>(g_object_get_data(G_OBJECT(dialog), "shell-window"));
    auto* script_dialog = static_cast<WebKitScriptDialog*>(data);
    // Closed without an answer (its window went away): the page hears "no".
    if (!g_object_get_data(G_OBJECT(dialog), "answered")) {
      webkit_script_dialog_confirm_set_confirmed(script_dialog, FALSE);
      webkit_script_dialog_close(script_dialog);
    }
    webkit_script_dialog_unref(script_dialog);
    if (window && window->dialog == dialog) window->dialog = nullptr;
  }

  static gboolean script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
    if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
    auto* window = static_cast<ShellWindow*>(data);
    webkit_script_dialog_ref(dialog);
    GtkWidget* question =
        gtk_message_dialog_new(window->window, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", webkit_script_dialog_get_message(dialog));
    gtk_dialog_add_buttons(GTK_DIALOG(question), "_Cancelar", GTK_RESPONSE_CANCEL, "_Aceptar", GTK_RESPONSE_ACCEPT,
                           nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_ACCEPT);
    gtk_window_set_title(GTK_WINDOW(question), window->host->context_.identity.name.c_str());
    g_object_set_data(G_OBJECT(question), "shell-window", window);
    g_signal_connect(question, "response", G_CALLBACK(confirm_answered), dialog);
    g_signal_connect(question, "destroy", G_CALLBACK(confirm_destroyed), dialog);
    window->dialog = question;
    gtk_widget_show_all(question);
    return TRUE;
  }

  // Camera and microphone (and the device list that goes with them) are granted to the
  // application's own documents; the system may still ask the user. Other requests (location,
  // notifications…) and requests from any other document are refused.
  static gboolean permission(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
    const auto* window = static_cast<ShellWindow*>(data);
    const bool media =
        WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) || WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request);
    if (media && window->host->document_is_ours(*window))
      webkit_permission_request_allow(request);
    else
      webkit_permission_request_deny(request);
    return TRUE;
  }

  // The main frame stays on the application's origin. Links the user follows elsewhere (web,
  // mail, telephone), in this window or a new one, go to the system's handler; anything a page
  // starts on its own goes nowhere. WebKitGTK does not say which frame a navigation is for, so
  // navigations other than new windows go on (embedded frames, such as a lesson's video, load
  // what the content policy allows) and the main frame's document is checked when its response
  // arrives, before any of it is shown or run.
  static gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                gpointer data) {
    auto* window = static_cast<ShellWindow*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
      const char* uri = webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response));
      if (window->host->main_frame_may_show(uri ? uri : "")) return FALSE;
      webkit_policy_decision_ignore(decision);  // reported by load_failed
      return TRUE;
    }
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const NavigationRequest request{uri ? uri : "", type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION,
                                    webkit_navigation_action_is_user_gesture(action) != FALSE};
    switch (decide_navigation(window->host->origin_, request)) {
      case NavigationVerdict::load:
        webkit_policy_decision_use(decision);
        return TRUE;
      case NavigationVerdict::open_outside:
        try {
          window->host->open_link(window->label, uri);
        } catch (const std::exception& e) {
          g_warning("%s", e.what());
        }
        break;
      case NavigationVerdict::refuse:
        if (request.new_window) break;
        return FALSE;  // possibly an embedded frame's; a main-frame document is refused at its response
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  // A main-frame load of another origin that fails (an unreachable address) shows no error page
  // in its place: the application's page stays, as when its response is refused.
  static gboolean load_failed(WebKitWebView*, WebKitLoadEvent, gchar* failing_uri, GError* error, gpointer data) {
    auto* window = static_cast<ShellWindow*>(data);
    if (window->host->main_frame_may_show(failing_uri ? failing_uri : "")) return FALSE;
    g_warning("No se cargó %s en la ventana «%s»: %s", failing_uri ? failing_uri : "", window->label.c_str(),
              error ? error->message : "sin detalles");
    return TRUE;
  }

  static void load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* window = static_cast<ShellWindow*>(data);
    if (!window->host->core_) return;
    if (event == WEBKIT_LOAD_COMMITTED) {
      // A new document replaces the page only now; a load that is refused or fails before this
      // leaves the page, its listeners and its pending replies as they were.
      const char* uri = webkit_web_view_get_uri(window->view);
      window->committed_uri = uri ? uri : "";
      window->host->core_->page_reset(window->label);
    }
    if (event == WEBKIT_LOAD_FINISHED && window->host->observers_.page_loaded)
      window->host->observers_.page_loaded(window->label);
  }

  static gboolean configured(GtkWidget*, GdkEventConfigure* event, gpointer data) {
    auto* window = static_cast<ShellWindow*>(data);
    if (window->requested_position && window->requested_position->x == event->x &&
        window->requested_position->y == event->y)
      window->requested_position.reset();
    if (window->requested_size && window->requested_size->width == event->width &&
        window->requested_size->height == event->height)
      window->requested_size.reset();
    return FALSE;
  }

  static void destroyed(GtkWidget*, gpointer data) {
    auto* window = static_cast<ShellWindow*>(data);
    window->host->forget(window);
  }

  static gboolean report_created(gpointer data) {
    auto* host = static_cast<GtkHost*>(g_object_get_data(G_OBJECT(data), "shell-host"));
    const char* label = static_cast<const char*>(g_object_get_data(G_OBJECT(data), "shell-label"));
    if (ShellWindow* window = host ? host->find(label) : nullptr; window && !window->created_reported) {
      window->created_reported = true;
      host->core_->window_created(window->label);
    }
    g_object_unref(data);
    return G_SOURCE_REMOVE;
  }
};

GtkHost::GtkHost(const AppContext& context) : context_(context) {
  tasks_ = g_thread_pool_new(run_on_pool, nullptr, kTaskThreads, FALSE, nullptr);
  origin_ = context.dev_server ? *context.dev_server : kSchemeOrigin;
  // Storage under the user's data folder, so that the client's saved session survives restarts.
  gchar* data_dir = g_build_filename(g_get_user_data_dir(), context.identity.package_name.c_str(), nullptr);
  gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), context.identity.package_name.c_str(), nullptr);
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr);
  g_free(data_dir);
  g_free(cache_dir);
  web_context_ = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  response_headers_ =
      security_headers(settings::kContentSecurityPolicy, context.api_base_url.value_or(settings::kApiUrl));
  webkit_web_context_register_uri_scheme(web_context_, kScheme, HostCallbacks::serve, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

GtkHost::~GtkHost() {
  core_ = nullptr;  // the core may already be gone; closing windows now tells no one
  while (!windows_.empty()) gtk_widget_destroy(GTK_WIDGET(windows_.back()->window));
  g_object_unref(web_context_);
  g_thread_pool_free(tasks_, TRUE, FALSE);
}

void GtkHost::shut_down() {
  core_ = nullptr;
  while (!windows_.empty()) gtk_widget_destroy(GTK_WIDGET(windows_.back()->window));
  // A round trip to the storage process: it answers after handling the pages' earlier writes.
  bool done = false;
  webkit_website_data_manager_fetch(
      webkit_web_context_get_website_data_manager(web_context_), WEBKIT_WEBSITE_DATA_LOCAL_STORAGE, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        GList* records = webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
        g_list_free_full(records, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
        *static_cast<bool*>(data) = true;
      },
      &done);
  while (!done) g_main_context_iteration(nullptr, TRUE);
}

std::string GtkHost::content_uri(const std::string& path) const { return origin_ + path; }

bool GtkHost::document_is_ours(const ShellWindow& window) const {
  return is_app_document(origin_, window.committed_uri);
}

bool GtkHost::main_frame_may_show(const std::string& url) const {
  return is_app_document(origin_, url) || (!let_through_.empty() && url == let_through_);
}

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

ShellWindow* GtkHost::make_window(const std::string& label, const std::string& title, int width, int height,
                                  bool decorations) {
  auto owned = std::make_unique<ShellWindow>();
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
  webkit_user_script_unref(user_script);
  webkit_user_content_manager_register_script_message_handler_with_reply(window->content, kMessageHandler, nullptr);
  g_signal_connect(window->content, (std::string("script-message-with-reply-received::") + kMessageHandler).c_str(),
                   G_CALLBACK(HostCallbacks::message), window);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_enable_developer_extras(settings, context_.dev_server.has_value());
  if (observers_.view_settings) observers_.view_settings(settings);
  window->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager",
                                              window->content, "settings", settings, nullptr));
  g_object_unref(settings);
  g_signal_connect(window->view, "script-dialog", G_CALLBACK(HostCallbacks::script_dialog), window);
  g_signal_connect(window->view, "permission-request", G_CALLBACK(HostCallbacks::permission), window);
  g_signal_connect(window->view, "decide-policy", G_CALLBACK(HostCallbacks::decide_policy), window);
  g_signal_connect(window->view, "load-changed", G_CALLBACK(HostCallbacks::load_changed), window);
  g_signal_connect(window->view, "load-failed", G_CALLBACK(HostCallbacks::load_failed), window);
  g_signal_connect(window->window, "configure-event", G_CALLBACK(HostCallbacks::configured), window);
  g_signal_connect(window->window, "destroy", G_CALLBACK(HostCallbacks::destroyed), window);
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
  gtk_window_set_geometry_hints(window->window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window->window, definition.resizable);
  gtk_window_set_position(window->window, GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(window->window, definition.always_on_top);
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
  if (options.x && options.y) {
    gtk_window_move(window->window, *options.x, *options.y);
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
  g_object_set_data_full(token, "shell-label", g_strdup(options.label.c_str()), g_free);
  g_idle_add(HostCallbacks::report_created, token);
}

void GtkHost::forget(ShellWindow* window) {
  const std::string label = window->label;
  g_signal_handlers_disconnect_by_data(window->view, window);
  g_signal_handlers_disconnect_by_data(window->content, window);
  g_signal_handlers_disconnect_by_data(window->window, window);
  const bool reported = window->created_reported;
  std::erase_if(windows_, [window](const auto& item) { return item.get() == window; });
  if (!core_) return;
  if (!reported) core_->window_failed(label, "La ventana «" + label + "» se cerró antes de terminar de crearse");
  core_->window_closed(label);
  if (label == context_.main_window.label) gtk_main_quit();
}

void GtkHost::set_position(const std::string& label, LogicalPoint position) {
  ShellWindow* window = find(label);
  gtk_window_move(window->window, position.x, position.y);
  window->requested_position = position;
}

void GtkHost::set_size(const std::string& label, LogicalSize size) {
  ShellWindow* window = find(label);
  gtk_window_resize(window->window, size.width, size.height);
  window->requested_size = size;
}

namespace {

// The monitor a window is on, or is about to be on after a move the server has not yet applied.
GdkMonitor* monitor_of(const ShellWindow& window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window.window));
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(window.window, &x, &y);
  gtk_window_get_size(window.window, &width, &height);
  if (window.requested_position) x = window.requested_position->x, y = window.requested_position->y;
  if (window.requested_size) width = window.requested_size->width, height = window.requested_size->height;
  return gdk_display_get_monitor_at_point(display, x + width / 2, y + height / 2);
}

bool window_manager_does_fullscreen(GtkWindow* window) {
  GdkScreen* screen = gtk_window_get_screen(window);
  if (!GDK_IS_X11_SCREEN(screen)) return true;
  return gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_STATE_FULLSCREEN"));
}

}  // namespace

void GtkHost::set_fullscreen(const std::string& label, bool fullscreen) {
  ShellWindow* window = find(label);
  GdkMonitor* monitor = monitor_of(*window);
  if (window_manager_does_fullscreen(window->window)) {
    if (!fullscreen) {
      gtk_window_unfullscreen(window->window);
      return;
    }
    GdkDisplay* display = gdk_monitor_get_display(monitor);
    int index = 0;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
      if (gdk_display_get_monitor(display, i) == monitor) index = i;
    gtk_window_fullscreen_on_monitor(window->window, gtk_window_get_screen(window->window), index);
    return;
  }
  // No window manager to ask (a bare X server, as on a kiosk): cover the monitor ourselves.
  if (fullscreen && !window->emulated_fullscreen) {
    gtk_window_get_position(window->window, &window->restore.x, &window->restore.y);
    gtk_window_get_size(window->window, &window->restore.width, &window->restore.height);
    window->restore_decorated = gtk_window_get_decorated(window->window);
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    window->emulated_fullscreen = true;
    gtk_window_set_decorated(window->window, FALSE);
    gtk_window_move(window->window, area.x, area.y);
    gtk_window_resize(window->window, area.width, area.height);
    window->requested_position = LogicalPoint{area.x, area.y};
    window->requested_size = LogicalSize{area.width, area.height};
  } else if (!fullscreen && window->emulated_fullscreen) {
    window->emulated_fullscreen = false;
    gtk_window_set_decorated(window->window, window->restore_decorated);
    gtk_window_move(window->window, window->restore.x, window->restore.y);
    gtk_window_resize(window->window, window->restore.width, window->restore.height);
    window->requested_position = LogicalPoint{window->restore.x, window->restore.y};
    window->requested_size = LogicalSize{window->restore.width, window->restore.height};
  }
}

void GtkHost::set_focus(const std::string& label) { gtk_window_present(find(label)->window); }

void GtkHost::close_window(const std::string& label) {
  // Not from inside the web view's own message handler: destroy it from the main loop.
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* request = static_cast<std::pair<GtkHost*, std::string>*>(data);
        if (ShellWindow* window = request->first->find(request->second)) gtk_widget_destroy(GTK_WIDGET(window->window));
        delete request;
        return G_SOURCE_REMOVE;
      },
      new std::pair<GtkHost*, std::string>(this, label));
}

std::vector<MonitorInfo> GtkHost::monitors() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  std::vector<GdkMonitor*> ordered;
  if (primary) ordered.push_back(primary);
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
    if (GdkMonitor* monitor = gdk_display_get_monitor(display, i); monitor != primary) ordered.push_back(monitor);
  std::vector<MonitorInfo> list;
  for (GdkMonitor* monitor : ordered) {
    const int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle area, work;
    gdk_monitor_get_geometry(monitor, &area);
    gdk_monitor_get_workarea(monitor, &work);
    MonitorInfo info;
    if (const char* model = gdk_monitor_get_model(monitor)) info.name = model;
    info.scale_factor = scale;
    info.x = area.x * scale, info.y = area.y * scale, info.width = area.width * scale;
    info.height = area.height * scale;
    info.work_x = work.x * scale, info.work_y = work.y * scale, info.work_width = work.width * scale;
    info.work_height = work.height * scale;
    list.push_back(info);
  }
  return list;
}

void GtkHost::deliver(const std::string& label, const std::string& event, const Json& payload,
                      const std::vector<long long>& handlers) {
  ShellWindow* window = find(label);
  if (!window) return;
  const std::string script = delivery_script(event, payload.dump(-1, ' ', true), Json(handlers).dump());
  webkit_web_view_evaluate_javascript(window->view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
}

void GtkHost::open_link(const std::string& caller, const std::string& url) {
  if (observers_.link_opened) return observers_.link_opened(caller, url);
  ShellWindow* window = find(caller);
  GError* error = nullptr;
  if (!gtk_show_uri_on_window(window ? window->window : nullptr, url.c_str(), GDK_CURRENT_TIME, &error)) {
    const std::string message = error ? error->message : "sin detalles";
    if (error) g_error_free(error);
    throw std::runtime_error("No se pudo abrir el enlace: " + message);
  }
}

void GtkHost::run_task(std::function<Json()> work, const Reply& reply) {
  g_thread_pool_push(tasks_, new Task{std::move(work), reply, false, Json()}, nullptr);
}

std::string GtkHost::framework_version() const {
  return "WebKitGTK " + std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) +
         "." + std::to_string(webkit_get_micro_version());
}

namespace {
int exit_status = 0;
std::vector<std::string> restart_command;
}  // namespace

void GtkHost::restart() {
  // Start the same program again once the reply is on its way, then leave.
  g_idle_add(
      [](gpointer) -> gboolean {
        std::vector<char*> argv;
        for (auto& arg : restart_command) argv.push_back(arg.data());
        argv.push_back(nullptr);
        GError* error = nullptr;
        if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error)) {
          g_warning("restart failed: %s", error->message);
          g_error_free(error);
          return G_SOURCE_REMOVE;
        }
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

void GtkHost::exit(int code) {
  exit_status = code;
  g_idle_add(
      [](gpointer) -> gboolean {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

void remember_command_line(int argc, char** argv) {
  gchar* self = g_file_read_link("/proc/self/exe", nullptr);
  restart_command.assign(argv, argv + argc);
  if (self && !restart_command.empty()) restart_command[0] = self;
  g_free(self);
}

int requested_exit_status() { return exit_status; }

}  // namespace orvanta::shell::gtk
