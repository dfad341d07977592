/*
 * Checks the default permission set, which answers a window label and an operation name with no
 * value when the pair is allowed and with a message when it is not. One test runs a table over
 * both dimensions, the other fixes the exact wording of two refusals.
 */
#include "permissions.hpp"

#include <gtest/gtest.h>

using namespace orvanta::shell;

TEST(Permissions, WindowLabelTimesOperation) {
  const PermissionSet set = default_permissions();
  struct Case {
    const char* window;
    const char* operation;
    bool allowed;
  };
  // Labels must match in full and in case: "projection-2" and "Main" get nothing, although they
  // resemble known windows.
  const Case cases[] = {
      // The three windows of the set may use what the set grants…
      {"main", "window:create", true},
      {"main", "window:available-monitors", true},
      {"projection", "event:listen", true},
      {"projection", "window:close", true},
      {"stage", "event:emit", true},
      {"stage", "window:set-fullscreen", true},
      {"main", "update:download-and-install", true},
      {"main", "process:restart", true},
      {"main", "opener:open-url", true},
      {"main", "app:version", true},
      // …and nothing that it does not, whichever window asks.
      {"main", "window:set-title", false},
      {"main", "window:minimize", false},
      {"main", "window:hide", false},
      {"stage", "webview:set-zoom", false},
      {"main", "webview:clear-all-browsing-data", false},
      {"main", "shell:execute", false},
      {"main", "", false},
      // A window outside the set may do nothing at all.
      {"other", "event:listen", false},
      {"projection-2", "window:close", false},
      {"Main", "app:version", false},
      {"", "app:version", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " × " + c.operation);
    const auto refusal = set.refusal(c.window, c.operation);
    // A value means refused, hence the negation.
    EXPECT_EQ(!refusal.has_value(), c.allowed);
    if (refusal) {
      // An empty message would still count as a refusal but would tell the caller nothing.
      EXPECT_FALSE(refusal->empty());
    }
  }
}

TEST(Permissions, RefusalNamesWhatWasRefused) {
  const PermissionSet set = default_permissions();
  // stage may use event:emit, so here the label is at fault and the message names the window.
  EXPECT_EQ(set.refusal("intruder", "event:emit"), "La ventana «intruder» no tiene permiso para usar comandos nativos");
  EXPECT_EQ(set.refusal("main", "window:hide"), "La operación «window:hide» no está permitida");
}
