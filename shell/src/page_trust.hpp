#pragma once
#include <string>
#include <string_view>

namespace orvanta::shell {

// Which documents the shell trusts with its bridge: only those of the application's own origin
// (`orvanta://localhost`, or the development server), shown in a window's main frame. Everything
// else is web content like any other and reaches none of the native commands.

// The origin ("scheme://host[:port]", scheme and host lower-cased) of an absolute hierarchical
// address; empty when it has none (mailto:, data:, about:blank, a malformed address).
std::string origin_of(std::string_view url);

// True when `url` belongs to `app_origin`, compared origin to origin (never as a prefix). Only
// such a document, committed in a window's main frame, gets the bridge, may send commands and
// may use the camera and the microphone.
bool is_app_document(std::string_view app_origin, std::string_view url);

struct NavigationRequest {
  std::string_view url;
  bool new_window = false;    // target="_blank", window.open
  bool user_gesture = false;  // started by a click or a key press
};

enum class NavigationVerdict {
  load,          // stays in the window: a document of the application
  open_outside,  // handed to the system's handler (web, mail and telephone links)
  refuse,        // dropped without a trace
};

// What a window's main frame does with a navigation. It stays on the application's origin; any
// other address the open-link command accepts goes to the system, but only when the user asked
// for it, so a page cannot push the user out on its own.
NavigationVerdict decide_navigation(std::string_view app_origin, const NavigationRequest& request);

}  // namespace orvanta::shell
