/*
 * Produces the JavaScript that connects a page with the shell. bridge_script fills the markers of
 * a template with JSON literals; in the page, invoke posts commands as JSON text with the token,
 * and listen files callbacks under numeric ids. delivery_script writes the call that later runs
 * callbacks by those ids.
 */
#include "bridge_script.hpp"

#include <nlohmann/json.hpp>

namespace orvanta::shell {
namespace {

// JSON text is a valid script literal; ASCII-only output keeps it safe to embed.
std::string literal(const nlohmann::json& value) { return value.dump(-1, ' ', true); }

// In listen, the callback is stored before the shell is told, so an event sent right after
// registration finds it; if the shell refuses, it is removed again. deliver rethrows a callback's
// error from a timer, so the remaining callbacks still run. Ids start at 1 in every new document.
constexpr const char* kBridge = R"JS((() => {
  "use strict";
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.orvanta;
  if (!handler || window.top !== window || location.origin !== %ORIGIN%) return;
  const post = handler.postMessage.bind(handler);
  const token = %TOKEN%;
  const listeners = new Map();
  let nextHandler = 1;

  const asError = (reason) =>
    reason instanceof Error ? reason : new Error(typeof reason === "string" ? reason : String(reason?.message ?? reason));

  const invoke = (command, args) => {
    let text;
    try {
      text = JSON.stringify({ token, cmd: command, args: args ?? {} });
    } catch (error) {
      return Promise.reject(new TypeError(`Los argumentos de «${command}» no se pueden convertir a JSON: ${error}`));
    }
    return post(text).then(
      (value) => value,
      (reason) => Promise.reject(asError(reason)),
    );
  };

  const listen = async (event, callback) => {
    if (typeof callback !== "function") throw new TypeError("El manejador del evento debe ser una función");
    const id = nextHandler++;
    let handlers = listeners.get(event);
    if (!handlers) listeners.set(event, (handlers = new Map()));
    handlers.set(id, callback);
    try {
      await invoke("event:listen", { event, handler: id });
    } catch (error) {
      handlers.delete(id);
      throw error;
    }
    let active = true;
    return async () => {
      if (!active) return;
      active = false;
      handlers.delete(id);
      await invoke("event:unlisten", { event, handler: id });
    };
  };

  const deliver = (event, payload, ids) => {
    const handlers = listeners.get(event);
    if (!handlers) return;
    for (const id of ids) {
      const callback = handlers.get(id);
      if (!callback) continue;
      try {
        callback({ event, payload });
      } catch (error) {
        setTimeout(() => {
          throw error;
        });
      }
    }
  };

  Object.defineProperty(window, %DELIVER%, { value: deliver });
  Object.defineProperty(window, "__ORVANTA_SHELL__", {
    value: Object.freeze({ invoke, listen, windowLabel: %LABEL%, apiBaseUrl: %API% }),
  });
})();
)JS";

// Replaces the first occurrence only, which is enough because each marker stands once in the
// template. A marker that is not found leaves the text as it is.
void replace(std::string& text, const std::string& marker, const std::string& value) {
  const auto at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), value);
}

}  // namespace

std::string bridge_script(const std::string& window_label, const std::string& token,
                          const std::optional<std::string>& api_base_url, const std::string& app_origin) {
  std::string script = kBridge;
  replace(script, "%ORIGIN%", literal(app_origin));
  replace(script, "%TOKEN%", literal(token));
  replace(script, "%DELIVER%", literal(kDeliverFunction));
  replace(script, "%LABEL%", literal(window_label));
  // Written without quotes, so the page sees a missing value and not the string "undefined".
  replace(script, "%API%", api_base_url ? literal(*api_base_url) : "undefined");
  return script;
}

std::string delivery_script(const std::string& event, const std::string& payload_json,
                            const std::string& handlers_json) {
  // Payload and handlers go in unchanged and must already be JSON text; only the event name is
  // quoted here. Event ping with payload {"a":1} and handlers [1,2] gives the arguments ("ping",
  // {"a":1}, [1,2]). The ?. makes the call do nothing in a document without the bridge.
  return "window." + std::string(kDeliverFunction) + "?.(" + literal(event) + ", " + payload_json + ", " +
         handlers_json + ");";
}

}  // namespace orvanta::shell
