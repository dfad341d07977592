/*
 * Keeps principals in memory by token hash and hands them out until the token expires or the entry
 * reaches its maximum age, whichever comes first. One mutex guards the map for every public call.
 * Stale entries leave when find meets them, or in a sweep when remember needs room.
 */
#include "auth/token_cache.hpp"

#include <algorithm>

namespace orvanta::auth {

// A capacity of 0 is raised to 1.
TokenCache::TokenCache(Clock clock, std::int64_t max_age_ms, std::size_t capacity)
    : clock_(std::move(clock)), max_age_ms_(max_age_ms), capacity_(std::max<std::size_t>(capacity, 1)) {}

std::optional<http::Principal> TokenCache::find(const std::string& token_hash) {
  const auto now = clock_();
  const std::scoped_lock lock(mutex_);
  const auto it = entries_.find(token_hash);
  if (it == entries_.end()) return std::nullopt;
  // With a maximum age of 10000, an entry checked at 5000 still answers at 14999 and is dropped at
  // 15000.
  if (now >= it->second.entry.expires_at || now - it->second.checked_at >= max_age_ms_) {
    entries_.erase(it);
    return std::nullopt;
  }
  return it->second.entry.principal;
}

void TokenCache::remember(const std::string& token_hash, Entry entry) {
  const auto now = clock_();
  const std::scoped_lock lock(mutex_);
  // Replacing an entry already held does not grow the map, so no room is made for it.
  if (entries_.size() >= capacity_ && !entries_.contains(token_hash)) {
    drop_stale(now);
    // Still full of live tokens: start over rather than grow; they are looked up again.
    if (entries_.size() >= capacity_) entries_.clear();
  }
  entries_.insert_or_assign(token_hash, Kept{std::move(entry), now});
}

void TokenCache::forget_token(const std::string& token_hash) {
  const std::scoped_lock lock(mutex_);
  entries_.erase(token_hash);
}

void TokenCache::forget_sessions(const std::vector<std::string>& session_ids) {
  if (session_ids.empty()) return;
  const std::scoped_lock lock(mutex_);
  // The map is keyed by token, and a session may have several, so the whole map is walked.
  std::erase_if(entries_, [&](const auto& item) {
    return std::find(session_ids.begin(), session_ids.end(), item.second.entry.principal.session_id) !=
           session_ids.end();
  });
}

// The caller must hold mutex_; locking it again here would deadlock, as std::mutex is not
// recursive.
void TokenCache::drop_stale(std::int64_t now) {
  std::erase_if(entries_, [&](const auto& item) {
    return now >= item.second.entry.expires_at || now - item.second.checked_at >= max_age_ms_;
  });
}

}  // namespace orvanta::auth
