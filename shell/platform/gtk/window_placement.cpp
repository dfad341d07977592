/*
 * Moves, resizes and focuses windows, makes them fullscreen and describes the monitors. The window
 * system applies moves and sizes later, so each request is also noted in the ShellWindow;
 * monitor_of prefers that note to what GTK reports, and configured clears it once the request has
 * taken effect. Fullscreen is left to the window manager where it supports that, and is otherwise
 * imitated with a saved geometry. The methods that take a label use the result of find directly,
 * so the label must belong to an existing window.
 */
#include "window_placement.hpp"

#include <gdk/gdkx.h>

#include <vector>

namespace orvanta::shell::gtk {

namespace {

gboolean configured(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto* window = static_cast<ShellWindow*>(data);
  // Only an exact match clears a request, so an event that still carries the old place leaves it
  // standing. With (100, 50) requested, an event at (0, 0) changes nothing and one at (100, 50)
  // clears it. Position and size are settled independently.
  if (window->requested_position && window->requested_position->x == event->x &&
      window->requested_position->y == event->y)
    window->requested_position.reset();
  if (window->requested_size && window->requested_size->width == event->width &&
      window->requested_size->height == event->height)
    window->requested_size.reset();
  // FALSE lets GTK go on to handle the event itself, which it needs to do to lay out the window.
  return FALSE;
}

// The monitor a window is on, or is about to be on after a move the server has not yet applied.
GdkMonitor* monitor_of(const ShellWindow& window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window.window));
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(window.window, &x, &y);
  gtk_window_get_size(window.window, &width, &height);
  if (window.requested_position) x = window.requested_position->x, y = window.requested_position->y;
  if (window.requested_size) width = window.requested_size->width, height = window.requested_size->height;
  // The centre decides, not the corner: a window at x 1900 with width 200 has its centre at 2000,
  // so beside a monitor 1920 wide it counts as being on the next one. For a point outside every
  // monitor GDK returns a nearby one.
  return gdk_display_get_monitor_at_point(display, x + width / 2, y + height / 2);
}

bool window_manager_does_fullscreen(GtkWindow* window) {
  GdkScreen* screen = gtk_window_get_screen(window);
  // The hint can only be queried on X11; other backends are taken to support fullscreen.
  if (!GDK_IS_X11_SCREEN(screen)) return true;
  return gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_STATE_FULLSCREEN"));
}

}  // namespace

void track_requested_geometry(ShellWindow& window) {
  g_signal_connect(window.window, "configure-event", G_CALLBACK(configured), &window);
}

void GtkHost::set_position(const std::string& label, LogicalPoint position) {
  ShellWindow* window = find(label);
  gtk_window_move(window->window, position.x, position.y);
  window->requested_position = position;
}

void GtkHost::set_size(const std::string& label, LogicalSize size) {
  ShellWindow* window = find(label);
  gtk_window_resize(window->window, size.width, size.height);
  window->requested_size = size;
}

void GtkHost::set_fullscreen(const std::string& label, bool fullscreen) {
  ShellWindow* window = find(label);
  GdkMonitor* monitor = monitor_of(*window);
  if (window_manager_does_fullscreen(window->window)) {
    if (!fullscreen) {
      gtk_window_unfullscreen(window->window);
      return;
    }
    GdkDisplay* display = gdk_monitor_get_display(monitor);
    int index = 0;
    // GTK wants the monitor's index, not its pointer, so it is searched for; without a match the
    // index stays 0.
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
      if (gdk_display_get_monitor(display, i) == monitor) index = i;
    gtk_window_fullscreen_on_monitor(window->window, gtk_window_get_screen(window->window), index);
    return;
  }
  // No window manager to ask (a bare X server, as on a kiosk): cover the monitor ourselves.
  if (fullscreen && !window->emulated_fullscreen) {
    gtk_window_get_position(window->window, &window->restore.x, &window->restore.y);
    gtk_window_get_size(window->window, &window->restore.width, &window->restore.height);
    window->restore_decorated = gtk_window_get_decorated(window->window);
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    window->emulated_fullscreen = true;
    gtk_window_set_decorated(window->window, FALSE);
    gtk_window_move(window->window, area.x, area.y);
    gtk_window_resize(window->window, area.width, area.height);
    // Noted so that monitor_of already sees the covered area before the server reports it.
    window->requested_position = LogicalPoint{area.x, area.y};
    window->requested_size = LogicalSize{area.width, area.height};
  } else if (!fullscreen && window->emulated_fullscreen) {
    window->emulated_fullscreen = false;
    gtk_window_set_decorated(window->window, window->restore_decorated);
    gtk_window_move(window->window, window->restore.x, window->restore.y);
    gtk_window_resize(window->window, window->restore.width, window->restore.height);
    window->requested_position = LogicalPoint{window->restore.x, window->restore.y};
    window->requested_size = LogicalSize{window->restore.width, window->restore.height};
  }
}

void GtkHost::set_focus(const std::string& label) { gtk_window_present(find(label)->window); }

std::vector<MonitorInfo> GtkHost::monitors() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  std::vector<GdkMonitor*> ordered;
  // The primary monitor goes first and the loop skips it. If there is none, the loop adds them all
  // in GDK's order.
  if (primary) ordered.push_back(primary);
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
    if (GdkMonitor* monitor = gdk_display_get_monitor(display, i); monitor != primary) ordered.push_back(monitor);
  std::vector<MonitorInfo> list;
  for (GdkMonitor* monitor : ordered) {
    const int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle area, work;
    gdk_monitor_get_geometry(monitor, &area);
    gdk_monitor_get_workarea(monitor, &work);
    MonitorInfo info;
    if (const char* model = gdk_monitor_get_model(monitor)) info.name = model;
    info.scale_factor = scale;
    // GDK gives application pixels, and the scale factor turns them into device pixels: 1280 by
    // 720 at scale 2 is listed as 2560 by 1440.
    info.x = area.x * scale, info.y = area.y * scale, info.width = area.width * scale;
    info.height = area.height * scale;
    info.work_x = work.x * scale, info.work_y = work.y * scale, info.work_width = work.width * scale;
    info.work_height = work.height * scale;
    list.push_back(info);
  }
  return list;
}

}  // namespace orvanta::shell::gtk
