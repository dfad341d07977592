#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/clock.hpp"

namespace orvanta::http {

// Counts events per key over a sliding window and tells when a key reached its limit.
class Limiter {
 public:
  virtual ~Limiter() = default;
  // True when the key has reached the limit within the window.
  virtual bool exceeded(const std::string& key) = 0;
  virtual void record(const std::string& key) = 0;
  // Counts the event and tells whether it was still within the limit.
  virtual bool try_record(const std::string& key) = 0;
  virtual void clear(const std::string& key) = 0;
};

// Makes the limiter called `name` (unique in the server: where its counts are kept apart).
using LimiterFactory =
    std::function<std::unique_ptr<Limiter>(std::string_view name, int limit, std::int64_t window_ms)>;

// Limiters kept in this process's memory.
LimiterFactory in_memory_limiters(Clock clock = system_now_ms);

// A limiter in this process's memory.
class RateLimiter final : public Limiter {
 public:
  RateLimiter(int limit, std::int64_t window_ms, Clock clock = system_now_ms);

  bool exceeded(const std::string& key) override;
  void record(const std::string& key) override;
  bool try_record(const std::string& key) override;
  void clear(const std::string& key) override;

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
