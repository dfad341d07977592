/*
 * Carries out the shell's requests on GTK and WebKit: pages, events, links, background tasks and
 * leaving the program. The constructor builds one web context with lasting storage and the
 * client's scheme. Work may run on a small thread pool, but its answers return through the main
 * loop. Restart and exit also go through the main loop, so the call that asked for them can finish
 * first.
 */
#include "gtk_host.hpp"

#include <stdexcept>

#include "bridge_script.hpp"
#include "content_security_policy.hpp"
#include "page_trust.hpp"
#include "security_headers.hpp"
#include "shell_settings.hpp"
#include "shell_window.hpp"

namespace orvanta::shell::gtk {

namespace {
constexpr int kTaskThreads = 2;

// One background job. run_task allocates it, the pool thread fills in the result, and the
// main-loop callback answers and deletes it, so only one thread uses it at a time.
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
    // Kept as a JSON string, because the reject branch below reads the result back as one.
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
}  // namespace

GtkHost::GtkHost(const AppContext& context)
    : context_(context),
      scheme_{context.files,
              security_headers(settings::kContentSecurityPolicy, context.api_base_url.value_or(settings::kApiUrl))} {
  tasks_ = g_thread_pool_new(run_on_pool, nullptr, kTaskThreads, FALSE, nullptr);
  origin_ = context.dev_server ? *context.dev_server : kClientSchemeOrigin;
  // Storage under the user's data folder, so that the client's saved session survives restarts.
  gchar* data_dir = g_build_filename(g_get_user_data_dir(), context.identity.package_name.c_str(), nullptr);
  gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), context.identity.package_name.c_str(), nullptr);
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr);
  g_free(data_dir);
  g_free(cache_dir);
  web_context_ = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  // The context keeps a pointer to scheme_, which is a member for that reason. The destructor
  // releases the context in its body, before the members go.
  register_client_scheme(web_context_, scheme_);
}

// The loop below ends only if destroying a window also takes its entry out of windows_, so the
// window's destroy handling must keep doing that.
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
  // The callback sets a local variable through its address. That holds because the loop below runs
  // the main context until the flag is set, so this function cannot return earlier.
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
  // The exception must match the whole address. The test for empty keeps an unset exception from
  // matching an empty address.
  return is_app_document(origin_, url) || (!let_through_.empty() && url == let_through_);
}

void GtkHost::deliver(const std::string& label, const std::string& event, const Json& payload,
                      const std::vector<long long>& handlers) {
  // The window may have closed since the event was raised; the event is then dropped.
  ShellWindow* window = find(label);
  if (!window) return;
  // The payload is written as ASCII with escapes, so no character in it can be misread as part of
  // the script.
  const std::string script = delivery_script(event, payload.dump(-1, ' ', true), Json(handlers).dump());
  webkit_web_view_evaluate_javascript(window->view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
}

void GtkHost::open_link(const std::string& caller, const std::string& url) {
  // A set observer replaces the opening altogether, and the browser is not started.
  if (observers_.link_opened) return observers_.link_opened(caller, url);
  ShellWindow* window = find(caller);
  GError* error = nullptr;
  if (!gtk_show_uri_on_window(window ? window->window : nullptr, url.c_str(), GDK_CURRENT_TIME, &error)) {
    // The message is copied out before the error that owns it is freed.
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
// Filled by remember_command_line, which must run before restart() is asked for.
std::vector<std::string> restart_command;
}  // namespace

void GtkHost::restart() {
  // Start the same program again once the reply is on its way, then leave.
  g_idle_add(
      [](gpointer) -> gboolean {
        std::vector<char*> argv;
        // These pointers refer to the stored strings themselves, and the spawn call needs the
        // closing null to find the end.
        for (auto& arg : restart_command) argv.push_back(arg.data());
        argv.push_back(nullptr);
        GError* error = nullptr;
        if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error)) {
          g_warning("restart failed: %s", error->message);
          g_error_free(error);
          // If the new process cannot start, this one goes on running instead of leaving the user
          // with nothing.
          return G_SOURCE_REMOVE;
        }
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

void GtkHost::exit(int code) {
  // Stored before the loop is told to quit, so requested_exit_status() has the code once the loop
  // has ended.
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
  // The name the program was started by may be relative or found through PATH, and the spawn call
  // does not search PATH. If the link cannot be read, the original name stays.
  if (self && !restart_command.empty()) restart_command[0] = self;
  g_free(self);
}

int requested_exit_status() { return exit_status; }

}  // namespace orvanta::shell::gtk
