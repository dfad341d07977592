/*
 * Decodes the embedded PNG icons into pixbufs and sets them as GTK's default icon list, skipping
 * those that are missing or unreadable.
 */
#include "icons.hpp"

#include <gtk/gtk.h>

namespace orvanta::shell::gtk {

void install_window_icons(const AppContext& context) {
  GList* icons = nullptr;
  for (const auto& file : context.identity.icons) {
    if (!file.ends_with(".png")) continue;
    const FileEntry* entry = context.icon_files->find(icon_key(file));
    auto body = entry ? decompress(*entry) : std::nullopt;
    if (!body) continue;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(body->data()), body->size(), nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
      // The loader owns its pixbuf, so the list takes its own reference before the loader is
      // released.
      if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) icons = g_list_append(icons, g_object_ref(pixbuf));
    } else {
      g_warning("the icon %s could not be read", file.c_str());
    }
    g_object_unref(loader);
  }
  // GTK takes its own references.
  gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
}

}  // namespace orvanta::shell::gtk
