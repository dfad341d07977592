#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_context.hpp"
#include "client_scheme.hpp"
#include "core.hpp"
#include "host.hpp"

namespace orvanta::shell::gtk {

struct ShellWindow;

// Hooks of the test build's control channel; the product never sets them.
struct HostObservers {
  std::function<void(const std::string& label)> page_loaded;
  std::function<void(WebKitSettings* settings)> view_settings;  // before each web view is made
  // Takes the links that would go to the system's handler, so that a journey sees them and no
  // browser starts on the test machine.
  std::function<void(const std::string& label, const std::string& url)> link_opened;
};

// The GTK 3 + WebKitGTK desktop: one web context with persistent storage serving the client
// under the shell's own scheme, and one GtkWindow with a web view per label.
class GtkHost final : public Host {
 public:
  explicit GtkHost(const AppContext& context);
  ~GtkHost() override;
  GtkHost(const GtkHost&) = delete;
  GtkHost& operator=(const GtkHost&) = delete;

  void attach(ShellCore& core) { core_ = &core; }
  void set_observers(HostObservers observers) { observers_ = std::move(observers); }

  // Creates the main window from its definition and starts loading the entry document.
  void open_main_window();
  // Closes every window and waits until the storage process has written what pages saved,
  // so that a session stored just before quitting is there at the next start.
  void shut_down();

  std::vector<std::string> window_labels() const override;
  void create_window(const WindowOptions& options) override;
  void set_position(const std::string& label, LogicalPoint position) override;
  void set_size(const std::string& label, LogicalSize size) override;
  void set_fullscreen(const std::string& label, bool fullscreen) override;
  void set_focus(const std::string& label) override;
  void close_window(const std::string& label) override;
  std::vector<MonitorInfo> monitors() const override;
  void deliver(const std::string& label, const std::string& event, const Json& payload,
               const std::vector<long long>& handlers) override;
  void open_link(const std::string& caller, const std::string& url) override;
  std::string framework_version() const override;
  void run_task(std::function<Json()> work, const Reply& reply) override;
  void restart() override;
  void exit(int code) override;

  // For the test build's control channel.
  GtkWindow* window(const std::string& label) const;
  WebKitWebView* web_view(const std::string& label) const;
  GtkWidget* open_dialog(const std::string& label) const;
  WebKitWebContext* web_context() const { return web_context_; }
  // Lets the main frames show `url` although it is not one of the application's documents: what
  // a page that got past the navigation rule could then do is what the journeys check.
  void let_through(const std::string& url) { let_through_ = url; }

 private:
  // The GObject callbacks of the web views and of the windows' lifetime (web_view_signals.hpp,
  // window_lifetime.cpp) reach the host's state through the window they were connected with.
  friend struct WebViewSignals;
  friend struct WindowSignals;
  ShellWindow* find(const std::string& label) const;
  ShellWindow* make_window(const std::string& label, const std::string& title, int width, int height, bool decorations);
  std::string content_uri(const std::string& path) const;
  // The window's committed main-frame document is one of the application's.
  bool document_is_ours(const ShellWindow& window) const;
  // A document at `url` may become a main frame's: one of the application's (or the test build's
  // one let-through address).
  bool main_frame_may_show(const std::string& url) const;
  void forget(ShellWindow* window);

  const AppContext& context_;
  ShellCore* core_ = nullptr;
  HostObservers observers_;
  WebKitWebContext* web_context_ = nullptr;
  std::vector<std::unique_ptr<ShellWindow>> windows_;  // creation order
  std::string origin_;
  std::string let_through_;  // test build only
  ClientScheme scheme_;      // what the shell's scheme serves: the client's files and their headers
  GThreadPool* tasks_ = nullptr;
};

// Kept for restart: the program and arguments this process was started with.
void remember_command_line(int argc, char** argv);
// The status the process exits with (set by the exit command).
int requested_exit_status();

}  // namespace orvanta::shell::gtk
