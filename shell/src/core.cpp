/*
 * Takes the messages of the pages, runs them as commands and sends events back, with all platform
 * work left to the Host. The constructor fills the command table; handle_message parses a message,
 * notes the reply as owed and dispatches the command, whose handler checks its arguments before it
 * calls the host or the event hub. Events from commands and from window changes both go out
 * through emit. When a page or window goes away, its listeners and owed replies are dropped by
 * label.
 */
#include "core.hpp"

#include <algorithm>
#include <random>

#include "links.hpp"

namespace orvanta::shell {
namespace {

std::string random_token() {
  std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  // Each character carries 4 random bits, so the 32 of them make 128.
  for (int i = 0; i < 32; ++i) token += kHex[device() % 16];
  return token;
}

long long handler_id(const Json& args) {
  const double id = required_number(args, "handler");
  // The range is tested before the cast, because converting a double that does not fit is
  // undefined. The upper limit is the largest integer up to which JavaScript numbers are exact. A
  // fraction fails the last test: 1.5 is cast to 1, which differs.
  if (id < 0 || id > 9007199254740991.0 || id != static_cast<double>(static_cast<long long>(id)))
    throw ArgumentError("El argumento «handler» debe ser un entero no negativo");
  return static_cast<long long>(id);
}

const Json& payload_of(const Json& args) {
  // Static because a reference is returned and must outlive the call. An event sent without a
  // payload is delivered with null; otherwise the reference points into args.
  static const Json kNull;
  const auto found = args.find("payload");
  return found == args.end() ? kNull : *found;
}

}  // namespace

Json to_json(const MonitorInfo& m) {
  return Json{{"name", m.name ? Json(*m.name) : Json()},
              {"scaleFactor", m.scale_factor},
              {"position", {{"x", m.x}, {"y", m.y}}},
              {"size", {{"width", m.width}, {"height", m.height}}},
              {"workArea",
               {{"position", {{"x", m.work_x}, {"y", m.work_y}}},
                {"size", {{"width", m.work_width}, {"height", m.work_height}}}}}};
}

// Context and host are kept by reference and must outlive the core. The command handlers capture
// this, so the core must also stay at the same address.
ShellCore::ShellCore(const AppContext& context, Host& host) : context_(context), host_(host), token_(random_token()) {
  // The external-link service comes first, then the built-in ones.
  register_link_service();
  register_window_commands();
  register_event_commands();
  register_app_commands();
}

void ShellCore::handle_message(const std::string& window, std::string_view text, const Reply& reply) {
  ParsedMessage message;
  try {
    message = parse_command_message(text, token_);
  } catch (const ArgumentError& e) {
    // Nothing has been tracked yet, so the rejection here is all that a malformed message needs.
    reply.reject(e.what());
    return;
  }
  // Noted before the dispatch, since a handler may close its window or answer later. The label in
  // the Call comes from the backend, not from the message, so a page cannot name another window as
  // the caller.
  pending_.track(window, reply);
  commands_.dispatch(context_.permissions, Call{window, message.command, message.args}, reply);
}

bool ShellCore::window_exists(std::string_view label) const {
  const auto labels = host_.window_labels();
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// Guards the commands that act on a window by label: the GTK host uses its lookup result without a
// null check, so an unknown label has to be turned away here.
std::string ShellCore::existing_window(const Json& args) const {
  std::string label = required_string(args, "label");
  if (!window_exists(label)) throw ArgumentError("No existe la ventana «" + label + "»");
  return label;
}

// A null only addresses all windows, otherwise just the one it names. The labels are fetched from
// the host on every call, so a window the host has just dropped is not considered.
void ShellCore::emit(const std::string& event, const Json& payload, const std::string* only) {
  for (const auto& delivery : events_.deliveries(event, host_.window_labels(), only))
    host_.deliver(delivery.window, event, payload, delivery.handlers);
}

void ShellCore::window_created(const std::string& label) { emit(kWindowCreatedEvent, Json{{"label", label}}); }

void ShellCore::window_failed(const std::string& label, const std::string& error) {
  emit(kWindowErrorEvent, Json{{"label", label}, {"error", error}});
}

// The new page counts its handler ids from 1 again. Listeners left over from the old page would
// therefore hit unrelated callbacks in the new one.
void ShellCore::page_reset(const std::string& label) {
  events_.forget_window(label);
  pending_.window_closed(label);
}

// The label becomes free for another window, which must not inherit the listeners or owed replies
// of this one.
void ShellCore::window_closed(const std::string& label) {
  events_.forget_window(label);
  pending_.window_closed(label);
}

void ShellCore::register_link_service() {
  commands_.add("opener:open-url", "opener:open-url", [this](const Call& call, const Reply& reply) {
    const auto url = required_string(call.args, "url");
    if (!is_openable_link(url)) throw ArgumentError("Solo se pueden abrir enlaces http, https, mailto o tel");
    host_.open_link(call.window, url);
    reply.resolve(nullptr);
  });
}

void ShellCore::register_window_commands() {
  commands_.add("window:create", "window:create", [this](const Call& call, const Reply& reply) {
    const WindowOptions options = parse_window_options(call.args);
    if (window_exists(options.label))
      throw ArgumentError("Ya existe una ventana con la etiqueta «" + options.label + "»");
    // If the host throws, the line below is skipped and the caller is not told that the window
    // exists.
    host_.create_window(options);
    reply.resolve(Json{{"label", options.label}});
  });
  commands_.add("window:get-all-windows", "window:get-all-windows",
                [this](const Call&, const Reply& reply) { reply.resolve(host_.window_labels()); });
  commands_.add("window:set-position", "window:set-position", [this](const Call& call, const Reply& reply) {
    const auto label = existing_window(call.args);
    // The position is parsed before the host is called, so a bad argument leaves the window where
    // it was.
    host_.set_position(label, parse_position(call.args));
    reply.resolve(nullptr);
  });
  commands_.add("window:set-size", "window:set-size", [this](const Call& call, const Reply& reply) {
    const auto label = existing_window(call.args);
    host_.set_size(label, parse_size(call.args));
    reply.resolve(nullptr);
  });
  commands_.add("window:set-fullscreen", "window:set-fullscreen", [this](const Call& call, const Reply& reply) {
    const auto label = existing_window(call.args);
    host_.set_fullscreen(label, required_bool(call.args, "fullscreen"));
    reply.resolve(nullptr);
  });
  commands_.add("window:set-focus", "window:set-focus", [this](const Call& call, const Reply& reply) {
    const auto label = existing_window(call.args);
    host_.set_focus(label);
    reply.resolve(nullptr);
  });
  // Closes the calling window only: a page cannot close its neighbours.
  commands_.add("window:close", "window:close", [this](const Call& call, const Reply& reply) {
    // Answered first, because closing the window drops the replies still owed to it.
    reply.resolve(nullptr);
    host_.close_window(call.window);
  });
  commands_.add("window:available-monitors", "window:available-monitors", [this](const Call&, const Reply& reply) {
    Json list = Json::array();
    for (const auto& monitor : host_.monitors()) list.push_back(to_json(monitor));
    reply.resolve(list);
  });
}

void ShellCore::register_event_commands() {
  commands_.add("event:emit", "event:emit", [this](const Call& call, const Reply& reply) {
    const auto event = required_string(call.args, "event");
    validate_event_name(event);
    emit(event, payload_of(call.args));
    reply.resolve(nullptr);
  });
  commands_.add("event:emit-to", "event:emit-to", [this](const Call& call, const Reply& reply) {
    const auto target = required_string(call.args, "target");
    // Checked here so that a misspelt target gives an error instead of an event that reaches
    // nobody.
    if (!window_exists(target)) throw ArgumentError("No existe la ventana «" + target + "»");
    const auto event = required_string(call.args, "event");
    validate_event_name(event);
    emit(event, payload_of(call.args), &target);
    reply.resolve(nullptr);
  });
  commands_.add("event:listen", "event:listen", [this](const Call& call, const Reply& reply) {
    const auto event = required_string(call.args, "event");
    validate_event_name(event);
    // The page picks the id, and every page starts at 1, so an id means something only together
    // with the calling window.
    events_.listen(call.window, event, handler_id(call.args));
    reply.resolve(nullptr);
  });
  commands_.add("event:unlisten", "event:unlisten", [this](const Call& call, const Reply& reply) {
    const auto event = required_string(call.args, "event");
    validate_event_name(event);
    events_.unlisten(call.window, event, handler_id(call.args));
    reply.resolve(nullptr);
  });
}

void ShellCore::register_app_commands() {
  const Identity& identity = context_.identity;
  // The capture refers to the identity inside the context, not to the local name, so it stays
  // valid after this function returns for as long as the context lives.
  commands_.add("app:name", "app:name", [&identity](const Call&, const Reply& reply) { reply.resolve(identity.name); });
  commands_.add("app:version", "app:version",
                [&identity](const Call&, const Reply& reply) { reply.resolve(identity.version); });
  commands_.add("app:identifier", "app:identifier",
                [&identity](const Call&, const Reply& reply) { reply.resolve(identity.identifier); });
  commands_.add("app:framework-version", "app:framework-version",
                [this](const Call&, const Reply& reply) { reply.resolve(host_.framework_version()); });
}

void register_process_service(CommandRegistry& commands, Host& host) {
  commands.add("process:exit", "process:exit", [&host](const Call& call, const Reply& reply) {
    // A missing code means 0. The range test comes before the cast, and a fraction such as 2.5 is
    // refused because its cast gives 2.
    const double code = optional_number(call.args, "code").value_or(0);
    if (code < 0 || code > 255 || code != static_cast<double>(static_cast<int>(code)))
      throw ArgumentError("El argumento «code» debe ser un entero entre 0 y 255");
    // The reply goes first, as the process may be gone once exit has been called; restart below
    // keeps the same order.
    reply.resolve(nullptr);
    host.exit(static_cast<int>(code));
  });
  commands.add("process:restart", "process:restart", [&host](const Call&, const Reply& reply) {
    reply.resolve(nullptr);
    host.restart();
  });
}

}  // namespace orvanta::shell
