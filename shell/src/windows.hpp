#pragma once
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dispatch.hpp"

namespace orvanta::shell {

// Settings of a window the client asks for. Sizes and positions are logical pixels.
struct WindowOptions {
  std::string label;
  std::string content = "/index.html";  // a path served from the file table
  std::string title = "Orvanta";
  std::optional<int> x, y;
  int width = 800, height = 600;
  bool fullscreen = false;
  bool decorations = true;
  bool always_on_top = false;
};

struct LogicalPoint {
  int x, y;
};
struct LogicalSize {
  int width, height;
};

// Labels name windows in commands and events: letters, digits and - / : _ only.
void validate_label(std::string_view label);

// A window's content must be a path of the application (never another site).
void validate_content_path(std::string_view path);

// Reads {label, options: {url, title, x, y, width, height, fullscreen, decorations, alwaysOnTop}}.
WindowOptions parse_window_options(const Json& args);
LogicalPoint parse_position(const Json& args);  // {x, y}
LogicalSize parse_size(const Json& args);       // {width, height}

// Windows by label, in creation order; a label names one window at most.
template <class Window>
class WindowTable {
 public:
  // The error text when `label` is in use; nullopt once the window is added.
  std::optional<std::string> add(const std::string& label, Window window) {
    if (find(label)) return "Ya existe una ventana con la etiqueta «" + label + "»";
    windows_.emplace_back(label, std::move(window));
    return std::nullopt;
  }
  Window* find(std::string_view label) {
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& item) { return item.first == label; });
    return it == windows_.end() ? nullptr : &it->second;
  }
  void remove(std::string_view label) {
    std::erase_if(windows_, [&](const auto& item) { return item.first == label; });
  }
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const auto& item : windows_) out.push_back(item.first);
    return out;
  }
  bool empty() const { return windows_.empty(); }

 private:
  std::vector<std::pair<std::string, Window>> windows_;
};

}  // namespace orvanta::shell
