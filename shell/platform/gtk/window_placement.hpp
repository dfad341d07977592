#pragma once
#include "shell_window.hpp"

namespace orvanta::shell::gtk {

// Forgets the window's requested position and size once the window system reports that it has
// applied them; until then they stand for where the window is about to be.
void track_requested_geometry(ShellWindow& window);

}  // namespace orvanta::shell::gtk
