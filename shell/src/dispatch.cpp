/*
 * Takes a page's command from raw JSON text to a single answer. parse_command_message checks the
 * token and shape of the message, and CommandRegistry::dispatch checks the window and the
 * operation before it runs the handler. The handler reads its arguments with the typed readers at
 * the end, whose ArgumentError dispatch turns into a rejection. Reply copies share one state, so a
 * handler can keep a copy to answer later while PendingReplies holds another to reject when the
 * window closes.
 */
#include "dispatch.hpp"

#include <cmath>
#include <utility>

namespace orvanta::shell {

Reply::Reply(Sink sink) : state_(std::make_shared<State>(State{std::move(sink)})) {}

void Reply::resolve(const Json& value) const {
  if (state_->answered) return;
  // Set before the sink runs, so a sink that reaches this reply again finds it answered and does
  // nothing.
  state_->answered = true;
  state_->sink(true, value);
}

void Reply::reject(const std::string& message) const {
  if (state_->answered) return;
  state_->answered = true;
  state_->sink(false, Json(message));
}

bool Reply::answered() const { return state_->answered; }

// Answered replies are dropped here, on the next call, rather than when they are answered. The
// multimap lets one window owe several replies.
void PendingReplies::track(const std::string& window, const Reply& reply) {
  std::erase_if(pending_, [](const auto& item) { return item.second.answered(); });
  pending_.emplace(window, reply);
}

void PendingReplies::window_closed(const std::string& window) {
  auto [first, last] = pending_.equal_range(window);
  // Copies are taken and the entries erased before any sink runs, so a sink that tracks or closes
  // a window cannot disturb this loop. Replies answered in the meantime ignore the rejection.
  std::vector<Reply> owed;
  for (auto it = first; it != last; ++it) owed.push_back(it->second);
  pending_.erase(first, last);
  for (const auto& reply : owed) reply.reject("La ventana «" + window + "» se cerró antes de responder");
}

ParsedMessage parse_command_message(std::string_view text, std::string_view token) {
  // The last argument turns parse exceptions off: bad text gives a discarded value, which is
  // reported below as an ArgumentError.
  const Json message = Json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) throw ArgumentError("El mensaje del comando no es JSON válido");
  const auto sent_token = message.find("token");
  // The type test must come before get, which throws the library's own exception on a value that
  // is not a string.
  if (sent_token == message.end() || !sent_token->is_string() || sent_token->get<std::string>() != token)
    throw ArgumentError("El mensaje no procede del puente de la aplicación");
  const auto command = message.find("cmd");
  if (command == message.end() || !command->is_string() || command->get<std::string>().empty())
    throw ArgumentError("Falta el nombre del comando");
  ParsedMessage parsed{command->get<std::string>(), Json::object()};
  // Absent or null args become an empty object, so handlers can count on an object. An array such
  // as [1] is refused.
  if (const auto args = message.find("args"); args != message.end() && !args->is_null()) {
    if (!args->is_object()) throw ArgumentError("Los argumentos del comando deben ser un objeto");
    parsed.args = *args;
  }
  return parsed;
}

// emplace keeps an existing entry, so a second registration throws instead of replacing the first
// handler.
void CommandRegistry::add(const std::string& command, const std::string& operation, Handler handler) {
  if (!commands_.emplace(command, Entry{operation, std::move(handler)}).second)
    throw std::logic_error("command registered twice: " + command);
}

bool CommandRegistry::contains(std::string_view command) const { return commands_.contains(command); }

std::vector<std::string> CommandRegistry::commands() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : commands_) names.push_back(name);
  return names;
}

void CommandRegistry::dispatch(const PermissionSet& permissions, const Call& call, const Reply& reply) const {
  // Checked before the lookup, so a window without permission gets the same refusal whether or not
  // the command exists. refusal tests the window first, so it surely holds a text here and can be
  // dereferenced.
  if (!permissions.covers_window(call.window)) {
    reply.reject(*permissions.refusal(call.window, ""));
    return;
  }
  const auto found = commands_.find(call.command);
  if (found == commands_.end()) {
    reply.reject("Comando desconocido: «" + call.command + "»");
    return;
  }
  if (auto refused = permissions.refusal(call.window, found->second.operation)) {
    reply.reject(*refused);
    return;
  }
  // ArgumentError is caught first because it is also a std::exception; its text goes back without
  // the "falló" prefix. If the handler answered before throwing, the rejection has no effect.
  try {
    found->second.handler(call, reply);
  } catch (const ArgumentError& e) {
    reply.reject(e.what());
  } catch (const std::exception& e) {
    reply.reject(std::string("El comando «") + call.command + "» falló: " + e.what());
  }
}

namespace {

// Treats a null value like an absent key. The pointer refers into `args` and is valid only as long
// as that object is.
const Json* argument(const Json& args, std::string_view key) {
  const auto found = args.find(key);
  if (found == args.end() || found->is_null()) return nullptr;
  return &*found;
}

[[noreturn]] void wrong_type(std::string_view key, std::string_view expected) {
  throw ArgumentError("El argumento «" + std::string(key) + "» debe ser " + std::string(expected));
}

[[noreturn]] void missing(std::string_view key) {
  throw ArgumentError("Falta el argumento «" + std::string(key) + "»");
}

}  // namespace

// Optional covers absence, not a wrong type: for key "x", {"x": null} gives nullopt but {"x": 5}
// throws.
std::optional<std::string> optional_string(const Json& args, std::string_view key) {
  const Json* value = argument(args, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) wrong_type(key, "un texto");
  return value->get<std::string>();
}

std::string required_string(const Json& args, std::string_view key) {
  auto value = optional_string(args, key);
  if (!value) missing(key);
  return *value;
}

std::optional<double> optional_number(const Json& args, std::string_view key) {
  const Json* value = argument(args, key);
  if (!value) return std::nullopt;
  // Integers count as numbers too, so 3 is read as 3.0.
  if (!value->is_number()) wrong_type(key, "un número");
  const double number = value->get<double>();
  if (!std::isfinite(number)) wrong_type(key, "un número finito");
  return number;
}

double required_number(const Json& args, std::string_view key) {
  auto value = optional_number(args, key);
  if (!value) missing(key);
  return *value;
}

std::optional<bool> optional_bool(const Json& args, std::string_view key) {
  const Json* value = argument(args, key);
  if (!value) return std::nullopt;
  // Nothing is converted: 0, 1 and "true" are refused.
  if (!value->is_boolean()) wrong_type(key, "verdadero o falso");
  return value->get<bool>();
}

bool required_bool(const Json& args, std::string_view key) {
  auto value = optional_bool(args, key);
  if (!value) missing(key);
  return *value;
}

}  // namespace orvanta::shell
