#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::shell {

// Event names: letters, digits and - / : _ (as in "orvanta://projection").
void validate_event_name(std::string_view name);

// Who listens to which event in which window. A page registers each handler under an id of
// its own; delivery tells the page which of its handlers to call.
class EventHub {
 public:
  struct Delivery {
    std::string window;
    std::vector<long long> handlers;
  };

  void listen(const std::string& window, const std::string& event, long long handler);
  void unlisten(const std::string& window, const std::string& event, long long handler);
  // A window that closes or loads a new page keeps no listeners.
  void forget_window(const std::string& window);

  // The windows (in `window_order`) with listeners of `event`, each with its handler ids in
  // registration order. `only` limits delivery to one window.
  std::vector<Delivery> deliveries(const std::string& event, const std::vector<std::string>& window_order,
                                   const std::string* only = nullptr) const;

 private:
  std::map<std::string, std::map<std::string, std::set<long long>>, std::less<>> listeners_;
};

}  // namespace orvanta::shell
