#pragma once
#include <string>
#include <string_view>

#include "app_context.hpp"
#include "dispatch.hpp"
#include "events.hpp"
#include "host.hpp"

namespace orvanta::shell {

// Event names the shell itself emits to every window about windows it created.
inline constexpr const char* kWindowCreatedEvent = "orvanta://window-created";
inline constexpr const char* kWindowErrorEvent = "orvanta://window-error";

// The platform-free heart of the shell: the command table, the permission check, the event
// hub and the replies owed to windows. The platform backend feeds it messages and window
// life-cycle changes.
class ShellCore {
 public:
  ShellCore(const AppContext& context, Host& host);

  const AppContext& context() const { return context_; }
  CommandRegistry& commands() { return commands_; }
  // A secret the bridge script sends with every message (see parse_command_message).
  const std::string& token() const { return token_; }

  // A message from the web view of window `window` (the label the backend knows it by).
  void handle_message(const std::string& window, std::string_view text, const Reply& reply);

  void emit(const std::string& event, const Json& payload, const std::string* only = nullptr);

  void window_created(const std::string& label);
  void window_failed(const std::string& label, const std::string& error);
  // The page of a window was replaced: its listeners are gone.
  void page_reset(const std::string& label);
  void window_closed(const std::string& label);

 private:
  void register_link_service();
  void register_window_commands();
  void register_event_commands();
  void register_app_commands();
  bool window_exists(std::string_view label) const;
  std::string existing_window(const Json& args) const;

  const AppContext& context_;
  Host& host_;
  CommandRegistry commands_;
  EventHub events_;
  PendingReplies pending_;
  std::string token_;
};

// The process service (exit with a code, restart); registered by the setup step.
void register_process_service(CommandRegistry& commands, Host& host);

}  // namespace orvanta::shell
