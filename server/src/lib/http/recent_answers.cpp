/*
 * Keeps answers within a limit on their number and one on their bytes, dropping the least recently
 * used first. The list owns the entries in order of use and by_key_ points into it, while bytes_
 * holds the sum of their sizes; the three change together under mutex_.
 */
#include "http/recent_answers.hpp"

namespace orvanta::http {
namespace {

std::size_t size_of(const PreparedAnswer& answer) { return answer.plain.size() + answer.gzipped.size(); }

}  // namespace

RecentAnswers::RecentAnswers(std::size_t max_answers, std::size_t max_bytes)
    : max_answers_(max_answers), max_bytes_(max_bytes) {}

std::shared_ptr<const PreparedAnswer> RecentAnswers::find(const std::string& key) {
  const std::scoped_lock lock(mutex_);
  const auto it = by_key_.find(key);
  if (it == by_key_.end()) return nullptr;
  recent_.splice(recent_.begin(), recent_, it->second);
  return it->second->second;
}

std::shared_ptr<const PreparedAnswer> RecentAnswers::keep(const std::string& key, PreparedAnswer answer) {
  auto kept = std::make_shared<const PreparedAnswer>(std::move(answer));
  const std::size_t size = size_of(*kept);
  const std::scoped_lock lock(mutex_);
  // Dropped before the size check, so an oversized replacement does not leave the old answer under
  // the key.
  if (const auto it = by_key_.find(key); it != by_key_.end()) drop(it->second);
  if (size > max_bytes_ || max_answers_ == 0) return kept;
  // With a budget of 100 bytes and 90 in use, keeping 30 drops entries from the back until at most
  // 70 remain.
  while (!recent_.empty() && (recent_.size() >= max_answers_ || bytes_ + size > max_bytes_))
    drop(std::prev(recent_.end()));
  recent_.emplace_front(key, kept);
  by_key_[key] = recent_.begin();
  bytes_ += size;
  return kept;
}

// The list node goes last, because its key and answer are read by the lines before. Callers hold
// the mutex.
void RecentAnswers::drop(std::list<Entry>::iterator entry) {
  bytes_ -= size_of(*entry->second);
  by_key_.erase(entry->first);
  recent_.erase(entry);
}

std::size_t RecentAnswers::size() const {
  const std::scoped_lock lock(mutex_);
  return recent_.size();
}

std::size_t RecentAnswers::bytes() const {
  const std::scoped_lock lock(mutex_);
  return bytes_;
}

}  // namespace orvanta::http
