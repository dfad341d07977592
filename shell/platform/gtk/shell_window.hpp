#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "gtk_host.hpp"

namespace orvanta::shell::gtk {

// One labelled window of the host: its GtkWindow, the web view in it and what the host keeps
// track of for them. Its callbacks get it as their data.
struct ShellWindow {
  GtkHost* host;
  std::string label;
  GtkWindow* window;
  WebKitWebView* view;
  WebKitUserContentManager* content;
  GtkWidget* dialog = nullptr;  // the open confirmation question, if any
  std::string committed_uri;    // the main frame's document once committed; empty while loading
  bool created_reported = false;
  std::optional<LogicalPoint> requested_position;
  std::optional<LogicalSize> requested_size;
  // Full screen without a window manager that implements it: the geometry to go back to.
  bool emulated_fullscreen = false;
  GdkRectangle restore{};
  bool restore_decorated = true;
};

}  // namespace orvanta::shell::gtk
