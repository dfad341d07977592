#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/clock.hpp"
#include "http/principal.hpp"

namespace orvanta::auth {

// Access tokens found valid a moment ago, so that every signed-in call does not look its token
// up in the database. An entry is forgotten at the token's expiry, when its session ends (told
// by this process or, through the realtime fan-out, by another one), when the token is replaced,
// and at the latest after `max_age_ms`: that bounds how long a change made behind the server's
// back, or an end whose notice was lost, goes unseen.
class TokenCache {
 public:
  struct Entry {
    http::Principal principal;
    std::int64_t expires_at = 0;  // the token's own expiry
  };

  TokenCache(Clock clock, std::int64_t max_age_ms, std::size_t capacity);

  std::optional<http::Principal> find(const std::string& token_hash);
  void remember(const std::string& token_hash, Entry entry);
  void forget_token(const std::string& token_hash);
  void forget_sessions(const std::vector<std::string>& session_ids);

 private:
  struct Kept {
    Entry entry;
    std::int64_t checked_at = 0;
  };
  void drop_stale(std::int64_t now);

  Clock clock_;
  std::int64_t max_age_ms_;
  std::size_t capacity_;
  std::mutex mutex_;
  std::unordered_map<std::string, Kept> entries_;  // by token hash
};

}  // namespace orvanta::auth
