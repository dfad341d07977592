#pragma once
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "seminary/assistant/assistant.hpp"
#include "seminary/courses/store.hpp"

// Finding what answers a question: the passages of the Bible it names, the best passages of the
// organization's lessons (those the asker may see; the conversation's lesson and course first)
// and the best verses, by the lesson search and the Bible's verse index.
namespace orvanta::seminary {

struct PassageRequest {
  std::string organization_id;
  Viewer viewer;
  std::optional<std::string> lesson_id;  // the conversation's lesson
  std::string question;
  std::vector<std::string> earlier_questions;  // of the conversation, oldest first
};

inline constexpr std::size_t kMaxNamedPassages = 3;
inline constexpr std::size_t kMaxLessonPassages = 3;
inline constexpr std::size_t kMaxRelatedVerses = 3;
// The most verses quoted of one passage («Salmos 119» is cut there).
inline constexpr int kMaxQuotedVerses = 12;

FoundPassages find_passages(db::Session& s, const PassageRequest& request);

}  // namespace orvanta::seminary
