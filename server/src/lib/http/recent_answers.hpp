#pragma once
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "http/prepared_answers.hpp"

namespace orvanta::http {

// Answers whose bytes never change, kept by key while they are asked for: for content whose keys
// are unbounded (what people type into a search), where PreparedAnswers would grow for ever. Past
// `max_answers` answers or `max_bytes` bytes (plain and compressed together) the least recently
// asked-for ones go; an answer larger than the whole budget is answered but not kept.
class RecentAnswers {
 public:
  RecentAnswers(std::size_t max_answers, std::size_t max_bytes);

  // The answer kept under `key`, now the most recently used; nullptr when there is none.
  std::shared_ptr<const PreparedAnswer> find(const std::string& key);
  // Keeps `answer` under `key` (replacing one kept there) and returns it.
  std::shared_ptr<const PreparedAnswer> keep(const std::string& key, PreparedAnswer answer);

  std::size_t size() const;
  std::size_t bytes() const;

 private:
  using Entry = std::pair<std::string, std::shared_ptr<const PreparedAnswer>>;
  void drop(std::list<Entry>::iterator entry);

  std::size_t max_answers_;
  std::size_t max_bytes_;
  mutable std::mutex mutex_;
  std::list<Entry> recent_;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> by_key_;
  std::size_t bytes_ = 0;
};

}  // namespace orvanta::http
