#include "web_view_signals.hpp"

#include <exception>
#include <string>

#include "bridge_script.hpp"
#include "page_trust.hpp"

namespace orvanta::shell::gtk {

namespace {

void confirm_answered(GtkDialog* dialog, gint response, gpointer data) {
  auto* script_dialog = static_cast<WebKitScriptDialog*>(data);
  webkit_script_dialog_confirm_set_confirmed(script_dialog, response == GTK_RESPONSE_ACCEPT);
  webkit_script_dialog_close(script_dialog);
  g_object_set_data(G_OBJECT(dialog), "answered", GINT_TO_POINTER(1));
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void confirm_destroyed(GtkWidget* dialog, gpointer data) {
  auto* window = static_cast<ShellWindow*>(g_object_get_data(G_OBJECT(dialog), "shell-window"));
  auto* script_dialog = static_cast<WebKitScriptDialog*>(data);
  // Closed without an answer (its window went away): the page hears "no".
  if (!g_object_get_data(G_OBJECT(dialog), "answered")) {
    webkit_script_dialog_confirm_set_confirmed(script_dialog, FALSE);
    webkit_script_dialog_close(script_dialog);
  }
  webkit_script_dialog_unref(script_dialog);
  if (window && window->dialog == dialog) window->dialog = nullptr;
}

}  // namespace

void WebViewSignals::connect(ShellWindow& window) {
  g_signal_connect(window.content, (std::string("script-message-with-reply-received::") + kMessageHandler).c_str(),
                   G_CALLBACK(message), &window);
  g_signal_connect(window.view, "script-dialog", G_CALLBACK(script_dialog), &window);
  g_signal_connect(window.view, "permission-request", G_CALLBACK(permission), &window);
  g_signal_connect(window.view, "decide-policy", G_CALLBACK(decide_policy), &window);
  g_signal_connect(window.view, "load-changed", G_CALLBACK(load_changed), &window);
  g_signal_connect(window.view, "load-failed", G_CALLBACK(load_failed), &window);
}

gboolean WebViewSignals::message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                 gpointer data) {
  auto* window = static_cast<ShellWindow*>(data);
  webkit_script_message_reply_ref(reply);
  JSCContext* js = jsc_value_get_context(value);
  g_object_ref(js);
  Reply answer([reply, js](bool ok, const Json& result) {
    if (ok) {
      const std::string text = result.dump();
      JSCValue* returned = jsc_value_new_from_json(js, text.c_str());
      webkit_script_message_reply_return_value(reply, returned);
      g_object_unref(returned);
    } else {
      webkit_script_message_reply_return_error_message(reply, result.get<std::string>().c_str());
    }
    webkit_script_message_reply_unref(reply);
    g_object_unref(js);
  });
  GtkHost* host = window->host;
  if (!jsc_value_is_string(value)) {
    answer.reject("El mensaje del comando debe ser un texto JSON");
  } else if (!host->document_is_ours(*window)) {
    answer.reject("Esta página no puede usar comandos nativos");
  } else {
    gchar* text = jsc_value_to_string(value);
    host->core_->handle_message(window->label, text, answer);
    g_free(text);
  }
  return TRUE;
}

gboolean WebViewSignals::script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  auto* window = static_cast<ShellWindow*>(data);
  webkit_script_dialog_ref(dialog);
  GtkWidget* question =
      gtk_message_dialog_new(window->window, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", webkit_script_dialog_get_message(dialog));
  gtk_dialog_add_buttons(GTK_DIALOG(question), "_Cancelar", GTK_RESPONSE_CANCEL, "_Aceptar", GTK_RESPONSE_ACCEPT,
                         nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_ACCEPT);
  gtk_window_set_title(GTK_WINDOW(question), window->host->context_.identity.name.c_str());
  g_object_set_data(G_OBJECT(question), "shell-window", window);
  g_signal_connect(question, "response", G_CALLBACK(confirm_answered), dialog);
  g_signal_connect(question, "destroy", G_CALLBACK(confirm_destroyed), dialog);
  window->dialog = question;
  gtk_widget_show_all(question);
  return TRUE;
}

// Camera and microphone (and the device list that goes with them) are granted to the
// application's own documents; the system may still ask the user. Other requests (location,
// notifications…) and requests from any other document are refused.
gboolean WebViewSignals::permission(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
  const auto* window = static_cast<ShellWindow*>(data);
  const bool media =
      WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) || WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request);
  if (media && window->host->document_is_ours(*window))
    webkit_permission_request_allow(request);
  else
    webkit_permission_request_deny(request);
  return TRUE;
}

// The main frame stays on the application's origin. Links the user follows elsewhere (web,
// mail, telephone), in this window or a new one, go to the system's handler; anything a page
// starts on its own goes nowhere. WebKitGTK does not say which frame a navigation is for, so
// navigations other than new windows go on (embedded frames, such as a lesson's video, load
// what the content policy allows) and the main frame's document is checked when its response
// arrives, before any of it is shown or run.
gboolean WebViewSignals::decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                       gpointer data) {
  auto* window = static_cast<ShellWindow*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
    const char* uri = webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response));
    if (window->host->main_frame_may_show(uri ? uri : "")) return FALSE;
    webkit_policy_decision_ignore(decision);  // reported by load_failed
    return TRUE;
  }
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const NavigationRequest request{uri ? uri : "", type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION,
                                  webkit_navigation_action_is_user_gesture(action) != FALSE};
  switch (decide_navigation(window->host->origin_, request)) {
    case NavigationVerdict::load:
      webkit_policy_decision_use(decision);
      return TRUE;
    case NavigationVerdict::open_outside:
      try {
        window->host->open_link(window->label, uri);
      } catch (const std::exception& e) {
        g_warning("%s", e.what());
      }
      break;
    case NavigationVerdict::refuse:
      if (request.new_window) break;
      return FALSE;  // possibly an embedded frame's; a main-frame document is refused at its response
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// A main-frame load of another origin that fails (an unreachable address) shows no error page
// in its place: the application's page stays, as when its response is refused.
gboolean WebViewSignals::load_failed(WebKitWebView*, WebKitLoadEvent, gchar* failing_uri, GError* error,
                                     gpointer data) {
  auto* window = static_cast<ShellWindow*>(data);
  if (window->host->main_frame_may_show(failing_uri ? failing_uri : "")) return FALSE;
  g_warning("No se cargó %s en la ventana «%s»: %s", failing_uri ? failing_uri : "", window->label.c_str(),
            error ? error->message : "sin detalles");
  return TRUE;
}

void WebViewSignals::load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* window = static_cast<ShellWindow*>(data);
  if (!window->host->core_) return;
  if (event == WEBKIT_LOAD_COMMITTED) {
    // A new document replaces the page only now; a load that is refused or fails before this
    // leaves the page, its listeners and its pending replies as they were.
    const char* uri = webkit_web_view_get_uri(window->view);
    window->committed_uri = uri ? uri : "";
    window->host->core_->page_reset(window->label);
  }
  if (event == WEBKIT_LOAD_FINISHED && window->host->observers_.page_loaded)
    window->host->observers_.page_loaded(window->label);
}

}  // namespace orvanta::shell::gtk
