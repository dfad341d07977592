/*
 * Keeps, for each key, the times of its events in a sliding window and compares their number with
 * the limit. events_ finds a key's times and order_ ranks the keys by when they were last counted;
 * both hold the same keys and change together under mutex_. The private helpers do not lock, so
 * they are called with the mutex held.
 */
#include "http/rate_limiter.hpp"

namespace orvanta::http {

// The name is not needed here, since each limiter has a map of its own.
LimiterFactory in_memory_limiters(Clock clock) {
  return [clock](std::string_view, int limit, std::int64_t window_ms) -> std::unique_ptr<Limiter> {
    return std::make_unique<RateLimiter>(limit, window_ms, clock);
  };
}

// max_keys must be at least 1, because `counted` makes room by removing an existing key before it
// adds one.
RateLimiter::RateLimiter(int limit, std::int64_t window_ms, Clock clock, std::size_t max_keys)
    : limit_(limit), window_ms_(window_ms), clock_(std::move(clock)), max_keys_(max_keys) {}

// Times are appended in clock order, so the oldest is in front. With a window of 1000, an event at
// 5000 is gone at 6000 exactly.
void RateLimiter::prune(std::deque<std::int64_t>& times, std::int64_t now) const {
  while (!times.empty() && times.front() <= now - window_ms_) times.pop_front();
}

void RateLimiter::erase(std::unordered_map<std::string, Events>::iterator it) {
  order_.erase(it->second.place);
  events_.erase(it);
}

// Drops keys whose events all left the window, so memory stays bounded by recent traffic.
void RateLimiter::sweep(std::int64_t now) {
  // At most one scan of all keys per window keeps the cost of recording low.
  if (now - last_sweep_ < window_ms_) return;
  last_sweep_ = now;
  for (auto it = events_.begin(); it != events_.end();) {
    prune(it->second.times, now);
    auto next = std::next(it);
    if (it->second.times.empty()) erase(it);
    it = next;
  }
}

RateLimiter::Events& RateLimiter::counted(const std::string& key) {
  if (auto it = events_.find(key); it != events_.end()) {
    // splice moves the node without copying it, so the stored `place` stays valid.
    order_.splice(order_.end(), order_, it->second.place);
    return it->second;
  }
  if (events_.size() >= max_keys_) erase(events_.find(order_.front()));
  order_.push_back(key);
  return events_[key] = Events{{}, std::prev(order_.end())};
}

// Only looks: an unknown key gets no entry, and a known one keeps its place in order_.
bool RateLimiter::exceeded(const std::string& key) {
  std::lock_guard lock(mutex_);
  const auto now = clock_();
  auto it = events_.find(key);
  if (it == events_.end()) return false;
  prune(it->second.times, now);
  return static_cast<int>(it->second.times.size()) >= limit_;
}

void RateLimiter::record(const std::string& key) {
  std::lock_guard lock(mutex_);
  const auto now = clock_();
  sweep(now);
  auto& times = counted(key).times;
  prune(times, now);
  times.push_back(now);
}

bool RateLimiter::try_record(const std::string& key) {
  std::lock_guard lock(mutex_);
  const auto now = clock_();
  sweep(now);
  auto& times = counted(key).times;
  prune(times, now);
  // A refused event is not stored, so repeated refused tries do not prolong the wait.
  if (static_cast<int>(times.size()) >= limit_) return false;
  times.push_back(now);
  return true;
}

void RateLimiter::clear(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (auto it = events_.find(key); it != events_.end()) erase(it);
}

}  // namespace orvanta::http
