#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace orvanta::shell {

// Which windows may call native commands and which operations they may perform.
// Operations are named "<service>:<operation>", e.g. "window:set-focus".
class PermissionSet {
 public:
  PermissionSet(std::set<std::string> windows, std::set<std::string> operations);

  // The error text when `window` may not perform `operation`; nullopt when it may.
  std::optional<std::string> refusal(std::string_view window, std::string_view operation) const;

  bool covers_window(std::string_view window) const;
  bool allows(std::string_view operation) const;

 private:
  std::set<std::string, std::less<>> windows_;
  std::set<std::string, std::less<>> operations_;
};

// The one set granted to the main, projection and stage windows.
PermissionSet default_permissions();

}  // namespace orvanta::shell
