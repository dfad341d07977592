#pragma once
#include <functional>
#include <map>
#include <typeindex>
#include <vector>

#include "db/database.hpp"

namespace orvanta::app {

// Changes one domain announces for the others to follow, inside the process. The announcing
// domain declares the event's type in one of its public headers and publishes it in the
// transaction of the change; a following domain subscribes while the modules install. Handlers
// run in that same transaction, so what they write commits or rolls back with the change.
//
//   services.events.subscribe<seminary::CourseEnrolment>([](db::Session& s, const auto& e) { … });
//   events.publish(s, seminary::CourseEnrolment{…});
class DomainEvents {
 public:
  // Only while the modules install: publishing never runs beside a subscription.
  template <typename Event>
  void subscribe(std::function<void(db::Session&, const Event&)> handler) {
    handlers_[std::type_index(typeid(Event))].push_back(
        [handler = std::move(handler)](db::Session& s, const void* event) {
          handler(s, *static_cast<const Event*>(event));
        });
  }

  // Runs every handler of the event's type, in subscription order; a handler that throws
  // fails the change.
  template <typename Event>
  void publish(db::Session& s, const Event& event) const {
    const auto it = handlers_.find(std::type_index(typeid(Event)));
    if (it == handlers_.end()) return;
    for (const auto& handler : it->second) handler(s, &event);
  }

 private:
  std::map<std::type_index, std::vector<std::function<void(db::Session&, const void*)>>> handlers_;
};

}  // namespace orvanta::app
