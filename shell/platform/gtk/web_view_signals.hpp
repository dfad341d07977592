#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell_window.hpp"

namespace orvanta::shell::gtk {

// What a window's page asks of the shell through its web view: bridge messages and their
// replies, the confirmation question, permissions, which documents its main frame may show, and
// its loads. The callbacks reach the host through the ShellWindow they were connected with.
struct WebViewSignals {
  // Connects the callbacks to the window's content manager and web view, with the window as data.
  static void connect(ShellWindow& window);

 private:
  static gboolean message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data);
  static gboolean script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data);
  static gboolean permission(WebKitWebView*, WebKitPermissionRequest* request, gpointer data);
  static gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                gpointer data);
  static gboolean load_failed(WebKitWebView*, WebKitLoadEvent, gchar* failing_uri, GError* error, gpointer data);
  static void load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data);
};

}  // namespace orvanta::shell::gtk
