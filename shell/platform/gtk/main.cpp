// The desktop shell on GTK 3 + WebKitGTK: builds the application context, registers the
// services, opens the main window and runs the event loop.
#include <gtk/gtk.h>

#include <cstdlib>
#include <iostream>

#include "app_context.hpp"
#include "core.hpp"
#include "file_table.hpp"
#include "gtk_host.hpp"
#include "icons.hpp"
#include "shell_settings.hpp"
#include "startup.hpp"
#include "update_commands.hpp"
#ifdef ORVANTA_SHELL_TEST_CONTROL
#include "test_control.hpp"
#endif

using namespace orvanta::shell;

namespace {

AppContext make_context() {
  ContextInputs inputs;
  inputs.files = &client_file_table();
  inputs.icon_files = &icon_file_table();
  inputs.update = UpdateSettings{settings::kUpdateManifestUrl, settings::kUpdatePublicKey};
  if (settings::kDevServer[0] != '\0') inputs.dev_server = settings::kDevServer;
  inputs.api_url_override = std::getenv("ORVANTA_API_URL");
  return build_app_context(inputs);
}

// GTK has no application menu bar on Linux; the standard keyboard shortcut to quit stays.
void install_application_menu(GtkWindow* window) {
  GtkAccelGroup* accelerators = gtk_accel_group_new();
  gtk_accel_group_connect(accelerators, GDK_KEY_q, GDK_CONTROL_MASK, GtkAccelFlags(0),
                          g_cclosure_new(G_CALLBACK(+[]() -> gboolean {
                                           gtk_main_quit();
                                           return TRUE;
                                         }),
                                         nullptr, nullptr));
  gtk_window_add_accel_group(window, accelerators);
  g_object_unref(accelerators);
}

struct Startup {
  const AppContext* context;
  gtk::GtkHost* host;
  ShellCore* core;
};

}  // namespace

int main(int argc, char** argv) {
  gtk::remember_command_line(argc, argv);
  const AppContext context = build_context_or_exit(make_context, std::cerr);

  g_set_prgname(context.identity.package_name.c_str());
  gtk_init(&argc, &argv);
  g_set_application_name(context.identity.name.c_str());
  gtk::install_window_icons(context);

  gtk::GtkHost host(context);
  ShellCore core(context, host);  // registers the link service, then the built-in services
  host.attach(core);
#ifdef ORVANTA_SHELL_TEST_CONTROL
  gtk::start_test_control(host, core);
#endif

  Startup startup{&context, &host, &core};
  g_idle_add_full(
      G_PRIORITY_HIGH,
      [](gpointer data) -> gboolean {
        auto* s = static_cast<Startup*>(data);
        s->host->open_main_window();
        install_application_menu(s->host->window(s->context->main_window.label));
#ifdef ORVANTA_SHELL_TEST_CONTROL
        const UpdateTestOverrides update_overrides = update_test_overrides_from_environment();
#else
        const UpdateTestOverrides update_overrides;
#endif
        // The setup step: the update service, then the process service. Both are in place
        // before the main loop handles the client's first command.
        run_setup_or_exit({{"update",
                            [s, &update_overrides] {
                              register_update_service(s->core->commands(), *s->context, *s->host, update_overrides);
                            }},
                           {"process", [s] { register_process_service(s->core->commands(), *s->host); }}},
                          std::cerr);
        return G_SOURCE_REMOVE;
      },
      &startup, nullptr);
  gtk_main();
  host.shut_down();
  return gtk::requested_exit_status();
}
