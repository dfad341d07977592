#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "db/database.hpp"
#include "search/full_text.hpp"
#include "seminary/courses/store.hpp"

// The lesson search: every lesson's text in passages, indexed by their words (and the lesson's
// title), so the assistant finds the passages that answer a question.
namespace orvanta::seminary {

inline constexpr std::string_view kPassageIndexTable = "lesson_passage_index";

// The tables of the search, for the module's migration.
std::string lesson_index_sql(db::Backend backend);

// Replaces the lesson's passages; call it in the transaction that writes the lesson.
void index_lesson(db::Session& s, const std::string& lesson_id, std::string_view title, std::string_view content);

// Removes the lesson's passages before the lesson itself is deleted.
void unindex_lesson(db::Session& s, const std::string& lesson_id);

struct PassageHit {
  std::string lesson_id;
  std::string lesson_title;
  std::string course_id;
  std::string course_title;
  std::string text;
};

// The best passages for the query among the lessons of the courses the viewer may see, best
// first. The query must not be empty.
std::vector<PassageHit> search_passages(db::Session& s, const std::string& organization_id, const Viewer& viewer,
                                        const search::Query& query, int limit);

// The first passages of one lesson, in order.
std::vector<PassageHit> opening_passages(db::Session& s, const std::string& lesson_id, int limit);

}  // namespace orvanta::seminary
