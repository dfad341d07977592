#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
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

// A limiter in this process's memory. It keeps at most `max_keys` keys: past that, the key
// counted least recently goes first, so a flood of new keys cannot grow it without bound.
class RateLimiter final : public Limiter {
 public:
  static constexpr std::size_t kMaxKeys = 100'000;
  RateLimiter(int limit, std::int64_t window_ms, Clock clock = system_now_ms, std::size_t max_keys = kMaxKeys);

  bool exceeded(const std::string& key) override;
  void record(const std::string& key) override;
  bool try_record(const std::string& key) override;
  void clear(const std::string& key) override;

 private:
  struct Events {
    std::deque<std::int64_t> times;
    std::list<std::string>::iterator place;  // in `order_`
  };
  void prune(std::deque<std::int64_t>& times, std::int64_t now) const;
  void sweep(std::int64_t now);
  // The key's events, now its most recently counted; made room for when new.
  Events& counted(const std::string& key);
  void erase(std::unordered_map<std::string, Events>::iterator it);

  int limit_;
  std::int64_t window_ms_;
  Clock clock_;
  std::size_t max_keys_;
  std::mutex mutex_;
  std::unordered_map<std::string, Events> events_;
  std::list<std::string> order_;  // keys, least recently counted first
  std::int64_t last_sweep_ = 0;
};

}  // namespace orvanta::http
