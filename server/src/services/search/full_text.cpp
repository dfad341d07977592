#include "search/full_text.hpp"

#include <algorithm>
#include <stdexcept>

#include "search/text.hpp"

namespace orvanta::search {
namespace {

// Texts are stored as words(), already folded and split; the tokenizers only split them at the
// spaces again. PostgreSQL's "simple" configuration has no stop words and no stemming, like
// FTS5's unicode61, so both keep every word as written.
constexpr std::string_view kSqliteTokenizer = "unicode61 remove_diacritics 2";
constexpr std::string_view kPostgresConfiguration = "'simple'";

std::string parameter_name(int parameter) { return "$" + std::to_string(parameter); }

}  // namespace

Query parse_query(std::string_view text, Matching matching, Combination combination) {
  check_search_length(text);
  Query query{{}, matching, combination};
  const std::string all = words(text);
  for (std::size_t start = 0; start < all.size();) {
    const std::size_t end = std::min(all.find(' ', start), all.size());
    std::string word = all.substr(start, end - start);
    if (std::ranges::find(query.words, word) == query.words.end()) query.words.push_back(std::move(word));
    start = end + 1;
  }
  return query;
}

std::string index_table_sql(db::Backend backend, std::string_view table, std::initializer_list<KeyColumn> keys) {
  const std::string name(table);
  if (backend == db::Backend::sqlite) {
    std::string sql = "CREATE VIRTUAL TABLE " + name + " USING fts5(words";
    for (const auto& key : keys) sql += ", " + std::string(key.name) + " UNINDEXED";
    return sql + ", tokenize = '" + std::string(kSqliteTokenizer) + "');\n";
  }
  std::string sql = "CREATE TABLE " + name + " (";
  std::string primary_key;
  for (const auto& key : keys) {
    sql += std::string(key.name) + " " + std::string(key.type) + " NOT NULL, ";
    primary_key += (primary_key.empty() ? "" : ", ") + std::string(key.name);
  }
  sql += "words tsvector NOT NULL, PRIMARY KEY (" + primary_key + "));\n";
  return sql + "CREATE INDEX " + name + "_words ON " + name + " USING GIN (words);\n";
}

std::string words_value_sql(db::Backend backend, int parameter) {
  if (backend == db::Backend::sqlite) return parameter_name(parameter);
  return "to_tsvector(" + std::string(kPostgresConfiguration) + ", " + parameter_name(parameter) + ")";
}

MatchSql match_sql(db::Backend backend, std::string_view alias, int parameter) {
  const std::string column = std::string(alias) + ".words";
  if (backend == db::Backend::sqlite)
    // FTS5's rank is its BM25 score, lowest best.
    return {column + " MATCH " + parameter_name(parameter), std::string(alias) + ".rank"};
  const std::string query =
      "to_tsquery(" + std::string(kPostgresConfiguration) + ", " + parameter_name(parameter) + ")";
  // Normalisation 1 divides by the logarithm of the length, as BM25 favours short texts.
  return {column + " @@ " + query, "ts_rank(" + column + ", " + query + ", 1) DESC"};
}

std::string match_value(db::Backend backend, const Query& query) {
  if (query.empty()) throw std::invalid_argument("an empty query matches nothing: answer without the database");
  const bool prefixes = query.matching == Matching::prefixes;
  const bool any = query.combination == Combination::any_word;
  const std::string_view separator = backend == db::Backend::sqlite ? (any ? " OR " : " ") : (any ? " | " : " & ");
  std::string value;
  for (const auto& word : query.words) {
    if (!value.empty()) value += separator;
    // Words hold only letters and digits, so nothing in them is query syntax.
    if (backend == db::Backend::sqlite)
      value += "\"" + word + (prefixes ? "\"*" : "\"");
    else
      value += word + (prefixes ? ":*" : "");
  }
  return value;
}

}  // namespace orvanta::search
