// Full-text search and the list filter on SQLite and PostgreSQL: one table of cases, the same
// hits expected on both.
#include <gtest/gtest.h>
#include <algorithm>

#include <string>
#include <vector>

#include "backends.hpp"
#include "db/migrations.hpp"
#include "search/full_text.hpp"
#include "search/list_filter.hpp"
#include "search/text.hpp"

namespace orvanta::search {
namespace {
using testing::TestDatabase;

struct Document {
  std::string id;
  std::string text;
};

// The texts differ in accents, case, plurals and punctuation, so one set serves both the word
// search and the list filter. "amor" and "amores" tell whole words from prefixes, and "guion"
// holds the characters that LIKE treats as wildcards.
const std::vector<Document> kDocuments{
    {"salmo", "Jehová es mi pastor; nada me faltará."},
    {"corazon", "Crea en mí, oh Dios, un corazón limpio."},
    {"senor", "El SEÑOR, Señor, señor"},
    {"amores", "Los amores de mi juventud"},
    {"amor", "El amor es sufrido, es benigno."},
    {"jireh", "Jehová-jireh: el Señor proveerá."},
    {"guion", "o_o 100% seguro, ¿verdad?"},
};

// Each test runs once per backend on a database of its own, filled by SetUp with the same
// documents in a word index and in a plain table.
class SearchBackends : public ::testing::TestWithParam<db::Backend> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<TestDatabase>(GetParam());
    const auto backend = GetParam();
    // The index migration carries separate SQL for each backend. The people table has one
    // statement and nullopt in the second place, so its SQL has to suit both databases.
    db::migrate(db(), {{"test/001-index", index_table_sql(db::Backend::sqlite, "doc_index", {{"doc_id", "TEXT"}}),
                        index_table_sql(db::Backend::postgres, "doc_index", {{"doc_id", "TEXT"}})},
                       {"test/002-people", "CREATE TABLE people (id TEXT PRIMARY KEY, search_text TEXT NOT NULL)",
                        std::nullopt}});
    db().transaction([&](db::Session& s) {
      for (const auto& d : kDocuments) {
        // The value expression depends on the backend and wraps parameter $2, so the placeholder
        // number must agree with the position of the words in the list.
        s.execute("INSERT INTO doc_index (doc_id, words) VALUES ($1, " + words_value_sql(backend, 2) + ")",
                  {d.id, words(d.text)});
        // The filter's column is folded but keeps its punctuation; storing words() here instead
        // would lose the percent sign and underscore that the filter cases look for.
        s.execute("INSERT INTO people (id, search_text) VALUES ($1, $2)", {d.id, fold(d.text)});
      }
    });
  }
  db::Database& db() { return database_->db(); }

  // The ids of the hits, best first.
  std::vector<std::string> search(const std::string& text, Matching matching) {
    const auto query = parse_query(text, matching);
    // A text without words must stop here, because match_value throws on an empty query.
    if (query.empty()) return {};
    const auto match = match_sql(GetParam(), "i", 1);
    // The id breaks ties between equally good hits, so the order does not vary from run to run.
    const auto rows = db().execute(
        "SELECT i.doc_id FROM doc_index i WHERE " + match.condition + " ORDER BY " + match.best_first + ", i.doc_id",
        {match_value(GetParam(), query)});
    std::vector<std::string> ids;
    for (const auto& row : rows.rows) ids.push_back(row.text(0));
    return ids;
  }

  std::vector<std::string> filter(const std::string& text) {
    // No pattern means a blank filter, which lists everybody instead of adding a condition.
    const auto pattern = contains_pattern(text);
    const auto rows =
        pattern ? db().execute("SELECT id FROM people p WHERE " + contains_sql("p.search_text", 1) + " ORDER BY id",
                               {*pattern})
                : db().execute("SELECT id FROM people ORDER BY id");
    std::vector<std::string> ids;
    for (const auto& row : rows.rows) ids.push_back(row.text(0));
    return ids;
  }

  std::unique_ptr<TestDatabase> database_;
};

using Ids = std::vector<std::string>;

TEST_P(SearchBackends, FullTextFindsTheSameHitsOnBothDatabases) {
  // Several words must all be present: "jehová-jireh" becomes two words, so "salmo", which has
  // just the first, is not a hit. Operators typed by the user turn into ordinary words that no
  // document holds together.
  const struct {
    const char* text;
    Matching matching;
    Ids hits;  // best first where the order is asserted, else sorted by id
    bool ranked;
  } cases[] = {
      {"corazon", Matching::whole_words, {"corazon"}, false},
      {"CORAZÓN", Matching::whole_words, {"corazon"}, false},
      {"senor", Matching::whole_words, {"senor", "jireh"}, true},  // three times in four words first
      {"jehova", Matching::whole_words, {"jireh", "salmo"}, false},
      {"jehová-jireh", Matching::whole_words, {"jireh"}, false},
      {"amor", Matching::whole_words, {"amor"}, false},
      {"amor", Matching::prefixes, {"amor", "amores"}, false},
      {"am", Matching::whole_words, {}, false},
      {"el senor", Matching::whole_words, {"jireh", "senor"}, false},  // every word
      {"senor pastor", Matching::whole_words, {}, false},
      {"prove", Matching::prefixes, {"jireh"}, false},
      {"o_o", Matching::whole_words, {"guion"}, false},
      {"100%", Matching::whole_words, {"guion"}, false},
      {"\"dios\" OR NOT amor* AND (", Matching::whole_words, {}, false},  // query syntax is only words
      {"dios (corazon)", Matching::whole_words, {"corazon"}, false},
      {"?!¿¡... «»", Matching::prefixes, {}, false},
      {"🙏", Matching::whole_words, {}, false},
  };
  for (const auto& c : cases) {
    auto hits = search(c.text, c.matching);
    // Ranking may differ between the databases, so unless a case asserts the order, the hits are
    // sorted to match the expected ids.
    if (!c.ranked) std::ranges::sort(hits);
    EXPECT_EQ(hits, c.hits) << c.text;
  }
  // The length limit is enforced while the query is parsed, before any SQL runs.
  EXPECT_THROW(search(std::string(10'000, 'a'), Matching::prefixes), SearchTooLong);
}

TEST_P(SearchBackends, ListFilterIsFoldedAndTakesWildcardsLiterally) {
  // "a_o" proves the escaping: as a wildcard it would match the "amo" in "amor", and "%" would
  // match all seven rows instead of one.
  const struct {
    const char* text;
    Ids ids;
  } cases[] = {
      {"SEÑOR", {"jireh", "senor"}},
      {"corazon", {"corazon"}},
      {"ama", {}},
      {"amor", {"amor", "amores"}},
      {"100%", {"guion"}},
      {"%", {"guion"}},
      {"_", {"guion"}},
      {"o_o", {"guion"}},
      {"a_o", {}},
      {"", {"amor", "amores", "corazon", "guion", "jireh", "salmo", "senor"}},
  };
  for (const auto& c : cases) EXPECT_EQ(filter(c.text), c.ids) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Backends, SearchBackends, testing::all_backends(), testing::BackendName());

}  // namespace
}  // namespace orvanta::search
