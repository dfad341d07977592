#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

namespace orvanta {

// Caps the calls in flight to another server: in all, and per key (a user). A call past a cap is
// refused at once rather than queued.
class CallSlots {
 public:
  CallSlots(std::size_t total, std::size_t per_key);

  enum class Refusal { total, key };
  // A call's place: given back when its last copy goes.
  using Slot = std::shared_ptr<const void>;
  // A place for a call of `key`, or the cap that is reached.
  std::variant<Slot, Refusal> take(const std::string& key);

 private:
  struct State {
    std::size_t total;
    std::size_t per_key;
    std::mutex mutex;
    std::size_t taken = 0;
    std::map<std::string, std::size_t, std::less<>> by_key;  // only keys with a call in flight
  };
  std::shared_ptr<State> state_;
};

}  // namespace orvanta
