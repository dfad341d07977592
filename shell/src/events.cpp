/*
 * Keeps the handler ids each window has registered for each event and works out who should receive
 * an emitted one. listen and unlisten edit a nested table of window, event and id set; deliveries
 * reads it without calling any page, leaving the sending to its caller. Name checking stands
 * apart: the hub does not call validate_event_name itself.
 */
#include "events.hpp"

#include "dispatch.hpp"

namespace orvanta::shell {

void validate_event_name(std::string_view name) {
  if (name.empty() || name.size() > 128) throw ArgumentError("El nombre del evento debe tener de 1 a 128 caracteres");
  // The explicit ranges do not depend on the locale, and the bytes of a non-ASCII letter such as
  // "ñ" match none of them. The length limit likewise counts bytes.
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '/' || c == ':' || c == '_';
    if (!ok) throw ArgumentError("El nombre del evento «" + std::string(name) + "» tiene caracteres no permitidos");
  }
}

void EventHub::listen(const std::string& window, const std::string& event, long long handler) {
  // Creates the missing levels on first use. The id set ignores a repeat, so one unlisten undoes
  // any number of equal listen calls.
  listeners_[window][event].insert(handler);
}

void EventHub::unlisten(const std::string& window, const std::string& event, long long handler) {
  auto by_window = listeners_.find(window);
  if (by_window == listeners_.end()) return;
  auto by_event = by_window->second.find(event);
  if (by_event == by_window->second.end()) return;
  by_event->second.erase(handler);
  if (by_event->second.empty()) by_window->second.erase(by_event);
}

void EventHub::forget_window(const std::string& window) { listeners_.erase(window); }

// The result holds copies, so the table may change while the caller works through it. A window
// missing from `window_order` gets nothing, even if it has listeners.
std::vector<EventHub::Delivery> EventHub::deliveries(const std::string& event,
                                                     const std::vector<std::string>& window_order,
                                                     const std::string* only) const {
  std::vector<Delivery> out;
  for (const auto& window : window_order) {
    if (only && *only != window) continue;
    auto by_window = listeners_.find(window);
    if (by_window == listeners_.end()) continue;
    auto by_event = by_window->second.find(event);
    if (by_event == by_window->second.end() || by_event->second.empty()) continue;
    out.push_back({window, {by_event->second.begin(), by_event->second.end()}});
  }
  return out;
}

}  // namespace orvanta::shell
