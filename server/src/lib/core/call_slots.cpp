#include "core/call_slots.hpp"

namespace orvanta {

CallSlots::CallSlots(std::size_t total, std::size_t per_key) : state_(std::make_shared<State>()) {
  state_->total = total;
  state_->per_key = per_key;
}

std::variant<CallSlots::Slot, CallSlots::Refusal> CallSlots::take(const std::string& key) {
  {
    const std::scoped_lock lock(state_->mutex);
    if (state_->taken >= state_->total) return Refusal::total;
    auto& mine = state_->by_key[key];
    if (mine >= state_->per_key) {
      if (mine == 0) state_->by_key.erase(key);
      return Refusal::key;
    }
    ++mine;
    ++state_->taken;
  }
  // The slot keeps the state alive, so it may outlive these caps.
  return Slot(new int(0), [state = state_, key](const int* token) {
    delete token;
    const std::scoped_lock lock(state->mutex);
    --state->taken;
    if (const auto it = state->by_key.find(key); it != state->by_key.end() && --it->second == 0)
      state->by_key.erase(it);
  });
}

}  // namespace orvanta
