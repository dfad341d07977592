#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/clock.hpp"

namespace orvanta::http {

// Counts events per key over a sliding window (kept in this process's memory).
class RateLimiter {
 public:
  RateLimiter(int limit, std::int64_t window_ms, Clock clock = system_now_ms);

  // True when the key has reached the limit within the window.
  bool exceeded(const std::string& key);
  void record(const std::string& key);
  // Counts the event and tells whether it was still within the limit.
  bool try_record(const std::string& key);
  void clear(const std::string& key);

 private:
  void prune(std::deque<std::int64_t>& times, std::int64_t now) const;
  void sweep(std::int64_t now);

  int limit_;
  std::int64_t window_ms_;
  Clock clock_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<std::int64_t>> events_;
  std::int64_t last_sweep_ = 0;
};

}  // namespace orvanta::http
