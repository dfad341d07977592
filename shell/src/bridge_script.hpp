#pragma once
#include <optional>
#include <string>

namespace orvanta::shell {

// Name of the script message handler the bridge posts to.
inline constexpr const char* kMessageHandler = "orvanta";
// Global function through which the shell hands events to a page's listeners.
inline constexpr const char* kDeliverFunction = "__ORVANTA_SHELL_DELIVER__";

// The script injected at document start into each window's top frame. It defines the bridge
// object `__ORVANTA_SHELL__` (invoke, listen, windowLabel, apiBaseUrl) over the message handler,
// and does nothing in a document of any origin but `app_origin`.
std::string bridge_script(const std::string& window_label, const std::string& token,
                          const std::optional<std::string>& api_base_url, const std::string& app_origin);

// The script that runs `handlers` of `event` with `payload_json` in a page.
std::string delivery_script(const std::string& event, const std::string& payload_json,
                            const std::string& handlers_json);

}  // namespace orvanta::shell
