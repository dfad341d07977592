#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "permissions.hpp"

namespace orvanta::shell {

using Json = nlohmann::json;

// A command's arguments were missing or of the wrong type; the message goes back to the caller.
class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Answers one call exactly once; copies share the answer, later answers are ignored.
class Reply {
 public:
  using Sink = std::function<void(bool ok, const Json& value_or_error)>;
  explicit Reply(Sink sink);

  void resolve(const Json& value) const;
  void reject(const std::string& message) const;
  bool answered() const;

 private:
  struct State {
    Sink sink;
    bool answered = false;
  };
  std::shared_ptr<State> state_;
};

// Replies still owed to callers, by the window they concern. When a window closes its
// outstanding replies are answered with an error, so no caller waits for ever.
class PendingReplies {
 public:
  void track(const std::string& window, const Reply& reply);
  void window_closed(const std::string& window);

 private:
  std::multimap<std::string, Reply> pending_;
};

struct Call {
  std::string window;  // label of the window whose web view sent the call
  std::string command;
  Json args;  // always an object
};

// The message a page sends: {"token": "...", "cmd": "...", "args": {...}}. The token proves the
// message came from the shell's own bridge script and not from a frame that merely sees the handler.
struct ParsedMessage {
  std::string command;
  Json args;
};
ParsedMessage parse_command_message(std::string_view text, std::string_view token);

// The table of native commands: one registration per command, each naming the permission
// operation it needs. Services add their commands at registration time.
class CommandRegistry {
 public:
  using Handler = std::function<void(const Call&, const Reply&)>;

  void add(const std::string& command, const std::string& operation, Handler handler);
  bool contains(std::string_view command) const;
  std::vector<std::string> commands() const;

  // Checks the caller's window and the command's operation against `permissions`, then runs
  // the handler. Every refusal and argument error rejects the reply; nothing else happens.
  void dispatch(const PermissionSet& permissions, const Call& call, const Reply& reply) const;

 private:
  struct Entry {
    std::string operation;
    Handler handler;
  };
  std::map<std::string, Entry, std::less<>> commands_;
};

// Typed readers for command arguments; each throws ArgumentError naming the argument.
std::string required_string(const Json& args, std::string_view key);
std::optional<std::string> optional_string(const Json& args, std::string_view key);
double required_number(const Json& args, std::string_view key);
std::optional<double> optional_number(const Json& args, std::string_view key);
bool required_bool(const Json& args, std::string_view key);
std::optional<bool> optional_bool(const Json& args, std::string_view key);

}  // namespace orvanta::shell
