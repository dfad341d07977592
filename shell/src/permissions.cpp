/*
 * Answers whether a window may perform an operation from two sets of exact names, one of windows
 * and one of operations. The two are independent: each covered window may perform each listed
 * operation. default_permissions builds the set the shell grants, and anything it does not list is
 * refused.
 */
#include "permissions.hpp"

#include <utility>

namespace orvanta::shell {

// The members use a transparent comparator, which makes them a different type from the parameters,
// so the elements are copied across. That comparator lets the lookups below take a string_view
// without building a string.
PermissionSet::PermissionSet(std::set<std::string> windows, std::set<std::string> operations)
    : windows_(windows.begin(), windows.end()), operations_(operations.begin(), operations.end()) {}

bool PermissionSet::covers_window(std::string_view window) const { return windows_.contains(window); }

bool PermissionSet::allows(std::string_view operation) const { return operations_.contains(operation); }

// The window is tested first, so its message wins when both tests fail. CommandRegistry::dispatch
// relies on this order when it asks about a window before it knows the operation.
std::optional<std::string> PermissionSet::refusal(std::string_view window, std::string_view operation) const {
  if (!covers_window(window))
    return "La ventana «" + std::string(window) + "» no tiene permiso para usar comandos nativos";
  if (!allows(operation)) return "La operación «" + std::string(operation) + "» no está permitida";
  return std::nullopt;
}

PermissionSet default_permissions() {
  // Names must match, letter for letter, the operation a command is registered with; a command
  // whose operation is absent here is rejected at dispatch. Listing a name does not create a
  // command.
  std::set<std::string> operations{
      // Windows
      "window:create", "window:close", "window:set-always-on-top", "window:set-decorations", "window:set-focus",
      "window:set-fullscreen", "window:set-position", "window:set-size", "window:toggle-maximize",
      "window:get-all-windows", "window:available-monitors", "window:current-monitor", "window:primary-monitor",
      "window:monitor-from-point", "window:cursor-position", "window:scale-factor", "window:inner-position",
      "window:outer-position", "window:inner-size", "window:outer-size", "window:title", "window:theme",
      "window:is-fullscreen", "window:is-minimized", "window:is-maximized", "window:is-focused", "window:is-decorated",
      "window:is-resizable", "window:is-maximizable", "window:is-minimizable", "window:is-closable",
      "window:is-visible", "window:is-enabled", "window:is-always-on-top",
      // Web views
      "webview:create-webview-window", "webview:create-webview", "webview:get-all-webviews", "webview:webview-position",
      "webview:webview-size", "webview:internal-toggle-devtools",
      // Events
      "event:emit", "event:emit-to", "event:listen", "event:unlisten",
      // Update
      "update:check", "update:download", "update:install", "update:download-and-install",
      // Process
      "process:exit", "process:restart",
      // External links
      "opener:open-url",
      // Application information
      "app:name", "app:version", "app:framework-version", "app:identifier", "app:bundle-type", "app:register-listener",
      "app:remove-listener",
      // Paths
      "path:resolve-directory", "path:resolve", "path:normalize", "path:join", "path:dirname", "path:extname",
      "path:basename", "path:is-absolute",
      // Images, menus, tray, resources
      "image:new", "image:from-bytes", "image:from-path", "image:rgba", "image:size", "menu:new", "menu:append",
      "menu:popup", "menu:items", "tray:new", "tray:set-icon", "tray:set-menu", "resources:close"};
  // Window labels match exactly, so a window created under another label can call no native
  // command with this set.
  return PermissionSet({"main", "projection", "stage"}, std::move(operations));
}

}  // namespace orvanta::shell
