#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "file_table.hpp"
#include "permissions.hpp"

namespace orvanta::shell {

struct Identity {
  std::string name = "Orvanta";
  std::string version = ORVANTA_VERSION;  // the product version, from contract/version.json
  std::string identifier = "com.orvantahub.desktop";
  std::string description = "Orvanta Desktop App";
  std::string package_name = "orvanta-desktop";
  std::string author = "Orvanta";
  std::vector<std::string> icons{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                                 "icons/icon.ico"};
};

// The one window declared up front; sizes in logical pixels.
struct WindowDefinition {
  std::string label = "main";
  std::string content = "index.html";
  std::string title = "Orvanta";
  int width = 1280, height = 800;
  int min_width = 1024, min_height = 600;
  bool centred = true;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool decorations = true, shadow = true;
  bool visible = true, focused = true;
  bool fullscreen = false, maximized = false, always_on_top = false, always_below = false;
  bool all_workspaces = false, content_protected = false, skip_taskbar = false;
};

struct UpdateSettings {
  std::string manifest_url;
  std::string public_key;
};

struct AppContext {
  Identity identity;
  WindowDefinition main_window;
  PermissionSet permissions;
  const FileTable* files;
  const FileTable* icon_files;
  UpdateSettings update;
  std::optional<std::string> dev_server;    // development builds load the client from here
  std::optional<std::string> api_base_url;  // handed to the client when the shell was started with one
};

struct ContextInputs {
  const FileTable* files = nullptr;
  const FileTable* icon_files = nullptr;
  UpdateSettings update;
  std::optional<std::string> dev_server;
  const char* api_url_override = nullptr;  // ORVANTA_API_URL from the environment, or null
};

class ContextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Assembles and checks the context; throws ContextError naming what is wrong.
AppContext build_app_context(const ContextInputs& inputs);

// The file-table key of an icon file named in the identity ("icons/32x32.png" -> "/32x32.png").
std::string icon_key(const std::string& icon_file);

}  // namespace orvanta::shell
