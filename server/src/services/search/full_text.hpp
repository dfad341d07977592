#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.hpp"

// Full-text search on both databases, with the same hits on each: a domain keeps an index table
// of the words() of its texts (SQLite FTS5, PostgreSQL tsvector with a GIN index), and searches
// it with a parsed query.
//
//   migration:  index_table_sql(backend, "song_index", {{"song_id", "TEXT"}})
//   writing:    INSERT INTO song_index (song_id, words) VALUES ($1, <words_value_sql(backend, 2)>)
//               with words(title + " " + lyrics) as $2
//   searching:  const auto match = match_sql(backend, "i", 1);
//               SELECT … FROM song_index i JOIN songs s ON s.id = i.song_id
//               WHERE <match.condition> ORDER BY <match.best_first>, s.title
//               with match_value(backend, query) as $1, when !query.empty()
namespace orvanta::search {

enum class Matching {
  whole_words,  // "amor" finds "amor", not "amores"
  prefixes,     // "amor" finds "amor" and "amores"
};

enum class Combination {
  every_word,  // a hit contains all the words
  any_word,    // a hit contains at least one; those holding more of them rank higher
};

// The words to look for.
struct Query {
  std::vector<std::string> words;  // folded, without repeats
  Matching matching;
  Combination combination = Combination::every_word;

  // A text of only punctuation or spaces looks for nothing: it finds nothing.
  bool empty() const { return words.empty(); }
};

// Throws SearchTooLong past kMaxSearchCharacters.
Query parse_query(std::string_view text, Matching matching, Combination combination = Combination::every_word);

// A key column of an index table: the key of the row it indexes.
struct KeyColumn {
  std::string_view name;
  std::string_view type;  // SQL type on both databases: TEXT, INTEGER, BIGINT
};

// Creates the index table `table`: its key columns and `words`. On SQLite the keys are not
// indexed: look rows up through the match, and delete by key only in bulk.
std::string index_table_sql(db::Backend backend, std::string_view table, std::initializer_list<KeyColumn> keys);

// The SQL expression that stores parameter $parameter, a words() text, into `words`.
std::string words_value_sql(db::Backend backend, int parameter);

// For a statement reading the index table under `alias`: the condition that its words match
// the query given as parameter $parameter, and the ORDER BY term that puts the best hit first
// (rank: how often and how densely the words occur).
struct MatchSql {
  std::string condition;
  std::string best_first;
};
MatchSql match_sql(db::Backend backend, std::string_view alias, int parameter);

// The value of that parameter. The query must not be empty.
std::string match_value(db::Backend backend, const Query& query);

}  // namespace orvanta::search
