/*
 * Splits lessons into passages, indexes their words and finds passages again for a query. The text
 * lives in lesson_passages and the searchable words in a separate index table; lesson id and
 * position tie the two together. Saving a lesson replaces its rows in both, and a search matches
 * in the index, then joins back for the text and titles.
 */
#include "seminary/courses/lesson_index.hpp"

#include "core/markup_text.hpp"
#include "core/text.hpp"
#include "search/text.hpp"
#include "seminary/courses/lesson_text.hpp"

namespace orvanta::seminary {
namespace {

constexpr std::string_view kIndex = kPassageIndexTable;

// Column order matters to hit_of, which reads by position. Queries using it must alias passages as
// p, lessons as l and courses as c.
constexpr const char* kSelectHit = "SELECT p.lesson_id, l.title, c.id, c.title, p.text";

PassageHit hit_of(const db::Row& row) { return {row.text(0), row.text(1), row.text(2), row.text(3), row.text(4)}; }

}  // namespace

// Deleting a lesson cascades to its passages but not to the index table, which is created
// separately for the backend in use.
std::string lesson_index_sql(db::Backend backend) {
  return "CREATE TABLE lesson_passages (\n"
         "  lesson_id TEXT NOT NULL REFERENCES course_lessons (id) ON DELETE CASCADE,\n"
         "  position INTEGER NOT NULL,\n"
         "  text TEXT NOT NULL,\n"
         "  PRIMARY KEY (lesson_id, position)\n"
         ");\n" +
         search::index_table_sql(backend, kPassageIndexTable, {{"lesson_id", "TEXT"}, {"position", "INTEGER"}});
}

void unindex_lesson(db::Session& s, const std::string& lesson_id) {
  // The index table has no foreign key (an FTS5 table cannot): its rows go with the passages here.
  // On SQLite this scans the index, which a lesson's save can afford.
  s.execute(concat({"DELETE FROM ", kIndex, " WHERE lesson_id = $1"}), {lesson_id});
  s.execute("DELETE FROM lesson_passages WHERE lesson_id = $1", {lesson_id});
}

// Clearing the old rows first means a lesson that shrinks from five passages to two keeps none of
// the other three. Content that yields no passage leaves the lesson unindexed, title included.
void index_lesson(db::Session& s, const std::string& lesson_id, std::string_view title, std::string_view content) {
  unindex_lesson(s, lesson_id);
  const std::string insert_words = concat({"INSERT INTO ", kIndex, " (lesson_id, position, words) VALUES ($1, $2, ",
                                           search::words_value_sql(s.backend(), 3), ")"});
  // Both inserts use the same position, which search_passages needs to join a match to its text.
  std::int64_t position = 0;
  for (const auto& passage : passages(markup::plain_text(content))) {
    s.execute("INSERT INTO lesson_passages (lesson_id, position, text) VALUES ($1, $2, $3)",
              {lesson_id, position, passage});
    // The title goes with every passage: a question naming the lesson's subject finds all of it.
    s.execute(insert_words, {lesson_id, position, search::words(concat({title, " ", passage}))});
    ++position;
  }
}

std::vector<PassageHit> search_passages(db::Session& s, const std::string& organization_id, const Viewer& viewer,
                                        const search::Query& query, int limit) {
  const auto match = search::match_sql(s.backend(), "i", 1);
  // The order fixes the placeholders: $1 the match, $2 the organization, $3 the limit. The
  // viewer's id is added as $4 only for a non-author.
  std::vector<db::Param> params{search::match_value(s.backend(), query), organization_id, std::int64_t{limit}};
  if (!viewer.author) params.emplace_back(viewer.user_id);
  const std::string visible = visible_course_sql(viewer, 4);
  std::vector<PassageHit> hits;
  // Visibility is part of the condition, so hidden passages do not use up the limit. Lesson and
  // position settle equal ranks.
  const std::string sql =
      concat({kSelectHit, " FROM ", kIndex,
              " i JOIN lesson_passages p ON p.lesson_id = i.lesson_id AND p.position = i.position"
              " JOIN course_lessons l ON l.id = p.lesson_id JOIN courses c ON c.id = l.course_id WHERE ",
              match.condition, " AND c.organization_id = $2 AND ", visible, " ORDER BY ", match.best_first,
              ", p.lesson_id, p.position LIMIT $3"});
  for (const auto& row : s.execute(sql, params).rows) hits.push_back(hit_of(row));
  return hits;
}

// Takes the first passages in reading order, without a query. It checks neither organization nor
// visibility, so the caller must have done that for the lesson.
std::vector<PassageHit> opening_passages(db::Session& s, const std::string& lesson_id, int limit) {
  std::vector<PassageHit> hits;
  const std::string sql = concat({kSelectHit,
                                  " FROM lesson_passages p JOIN course_lessons l ON l.id = p.lesson_id"
                                  " JOIN courses c ON c.id = l.course_id WHERE p.lesson_id = $1"
                                  " ORDER BY p.position LIMIT $2"});
  for (const auto& row : s.execute(sql, {lesson_id, std::int64_t{limit}}).rows) hits.push_back(hit_of(row));
  return hits;
}

}  // namespace orvanta::seminary
