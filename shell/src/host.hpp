#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dispatch.hpp"
#include "windows.hpp"

namespace orvanta::shell {

// A monitor in physical pixels, with the part of it not taken by panels and docks.
struct MonitorInfo {
  std::optional<std::string> name;
  double scale_factor = 1;
  int x = 0, y = 0, width = 0, height = 0;
  int work_x = 0, work_y = 0, work_width = 0, work_height = 0;
};

Json to_json(const MonitorInfo& monitor);

// What a desktop platform does for the shell. The GTK backend implements it; a macOS backend
// would implement the same. Window operations name windows by label; the caller has checked
// that the window exists. Failures throw with a message for the caller.
class Host {
 public:
  virtual ~Host() = default;

  // Labels of the open windows in creation order.
  virtual std::vector<std::string> window_labels() const = 0;
  // Creates the window now; the host later calls ShellCore::window_created or window_failed.
  virtual void create_window(const WindowOptions& options) = 0;
  virtual void set_position(const std::string& label, LogicalPoint position) = 0;
  virtual void set_size(const std::string& label, LogicalSize size) = 0;
  virtual void set_fullscreen(const std::string& label, bool fullscreen) = 0;
  virtual void set_focus(const std::string& label) = 0;
  virtual void close_window(const std::string& label) = 0;
  virtual std::vector<MonitorInfo> monitors() const = 0;
  // Runs the page's handlers `handlers` of `event` with `payload` in window `label`.
  virtual void deliver(const std::string& label, const std::string& event, const Json& payload,
                       const std::vector<long long>& handlers) = 0;
  virtual void open_link(const std::string& caller, const std::string& url) = 0;
  virtual std::string framework_version() const = 0;
  // Runs `work` on the background task pool (for blocking work such as downloads) and answers
  // `reply` with its result, or with the message of what it throws, from the main loop.
  virtual void run_task(std::function<Json()> work, const Reply& reply) = 0;
  virtual void restart() = 0;
  virtual void exit(int code) = 0;
};

}  // namespace orvanta::shell
