#pragma once
#include "app_context.hpp"

namespace orvanta::shell::gtk {

// Gives every window the application's icons (the PNG sizes of the identity's icon files).
void install_window_icons(const AppContext& context);

}  // namespace orvanta::shell::gtk
