#include "http/rate_limiter.hpp"

namespace orvanta::http {

LimiterFactory in_memory_limiters(Clock clock) {
  return [clock](std::string_view, int limit, std::int64_t window_ms) -> std::unique_ptr<Limiter> {
    return std::make_unique<RateLimiter>(limit, window_ms, clock);
  };
}

RateLimiter::RateLimiter(int limit, std::int64_t window_ms, Clock clock)
    : limit_(limit), window_ms_(window_ms), clock_(std::move(clock)) {}

void RateLimiter::prune(std::deque<std::int64_t>& times, std::int64_t now) const {
  while (!times.empty() && times.front() <= now - window_ms_) times.pop_front();
}

// Drops keys whose events all left the window, so memory stays bounded by recent traffic.
void RateLimiter::sweep(std::int64_t now) {
  if (now - last_sweep_ < window_ms_) return;
  last_sweep_ = now;
  for (auto it = events_.begin(); it != events_.end();) {
    prune(it->second, now);
    it = it->second.empty() ? events_.erase(it) : std::next(it);
  }
}

bool RateLimiter::exceeded(const std::string& key) {
  std::lock_guard lock(mutex_);
  const auto now = clock_();
  auto it = events_.find(key);
  if (it == events_.end()) return false;
  prune(it->second, now);
  return static_cast<int>(it->second.size()) >= limit_;
}

void RateLimiter::record(const std::string& key) {
  std::lock_guard lock(mutex_);
  const auto now = clock_();
  sweep(now);
  auto& times = events_[key];
  prune(times, now);
  times.push_back(now);
}

bool RateLimiter::try_record(const std::string& key) {
  std::lock_guard lock(mutex_);
  const auto now = clock_();
  sweep(now);
  auto& times = events_[key];
  prune(times, now);
  if (static_cast<int>(times.size()) >= limit_) return false;
  times.push_back(now);
  return true;
}

void RateLimiter::clear(const std::string& key) {
  std::lock_guard lock(mutex_);
  events_.erase(key);
}

}  // namespace orvanta::http
