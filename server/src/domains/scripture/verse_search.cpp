#include "scripture/public/verse_search.hpp"

#include <algorithm>

namespace orvanta::scripture {
namespace {

// Genesis … Malachi, then Matthew … Revelation.
constexpr int kLastOldTestamentBook = 39;
constexpr int kLastBook = 66;

// The books searched: first and last number (an empty range when the book is not in the testament).
std::pair<std::int64_t, std::int64_t> book_range(const VerseSearch& request) {
  std::int64_t first = 1;
  std::int64_t last = kLastBook;
  if (request.testament == Testament::old_testament) last = kLastOldTestamentBook;
  if (request.testament == Testament::new_testament) first = kLastOldTestamentBook + 1;
  if (request.book) {
    first = std::max<std::int64_t>(first, request.book->number);
    last = std::min<std::int64_t>(last, request.book->number);
  }
  return {first, last};
}

const BookInfo* book_numbered(std::int64_t number) { return &all_books()[static_cast<std::size_t>(number - 1)]; }

}  // namespace

db::Migration verse_index_migration() {
  const std::string table(kVerseIndexTable);
  const std::initializer_list<search::KeyColumn> keys{
      {"version_id", "TEXT"}, {"book_number", "INTEGER"}, {"chapter", "INTEGER"}, {"verse", "INTEGER"}};
  // A version counts as stored once its verse count is set: clearing it has the import write the
  // version again, its index with it.
  const std::string reimport = "UPDATE bible_versions SET verse_count = 0;\n";
  return {"scripture/002-verse-index", search::index_table_sql(db::Backend::sqlite, table, keys) + reimport,
          search::index_table_sql(db::Backend::postgres, table, keys) + reimport};
}

namespace {

// The verses a search matches: what follows SELECT … in both kinds of statement.
struct MatchingVerses {
  std::string from;   // the index joined with the finished versions
  std::string where;  // the match, the books and the version
  std::vector<db::Param> params;
};

std::optional<MatchingVerses> matching_verses(db::Session& s, const VerseSearch& request) {
  const auto query = search::parse_query(request.text, request.matching, request.combination);
  if (query.empty()) return std::nullopt;
  const auto [first_book, last_book] = book_range(request);
  if (first_book > last_book) return std::nullopt;

  const auto match = search::match_sql(s.backend(), "i", 1);
  MatchingVerses verses{{}, {}, {search::match_value(s.backend(), query), first_book, last_book}};
  verses.where = " WHERE " + match.condition + " AND i.book_number BETWEEN $2 AND $3";
  if (request.version_id) {
    verses.params.emplace_back(*request.version_id);
    verses.where += " AND i.version_id = $" + std::to_string(verses.params.size());
  }
  // Versions whose import has not finished have no verse count yet.
  verses.from = " FROM " + std::string(kVerseIndexTable) +
                " i JOIN bible_versions r ON r.id = i.version_id AND r.verse_count > 0";
  return verses;
}

constexpr std::string_view kWithText =
    " JOIN bible_verses v ON v.version_id = i.version_id AND v.book_number = i.book_number"
    " AND v.chapter = i.chapter AND v.verse = i.verse";
constexpr std::string_view kBibleOrder = "i.book_number, i.chapter, i.verse, r.position";

VerseHit hit_of(const db::Row& row) {
  return {row.text(0), book_numbered(row.integer(1)), static_cast<int>(row.integer(2)),
          static_cast<int>(row.integer(3)), row.text(4)};
}

}  // namespace

VerseResults find_verses(db::Session& s, const VerseSearch& request) {
  const auto verses = matching_verses(s, request);
  if (!verses) return {0, {}};
  const std::string bible_order(kBibleOrder);
  const std::string order = request.order == VerseOrder::rank
                                ? search::match_sql(s.backend(), "i", 1).best_first + ", " + bible_order
                                : bible_order;

  const int limit = std::clamp(request.limit, 1, kMaxVerseResults);
  const int offset = std::max(request.offset, 0);
  const auto page_parameter = verses->params.size() + 1;
  std::vector<db::Param> page_params = verses->params;
  page_params.emplace_back(std::int64_t{limit});
  page_params.emplace_back(std::int64_t{offset});
  const auto rows =
      s.execute("SELECT i.version_id, i.book_number, i.chapter, i.verse, v.text, COUNT(*) OVER ()" + verses->from +
                    std::string(kWithText) + verses->where + " ORDER BY " + order + " LIMIT $" +
                    std::to_string(page_parameter) + " OFFSET $" + std::to_string(page_parameter + 1),
                page_params);

  VerseResults results{0, {}};
  results.hits.reserve(rows.rows.size());
  for (const auto& row : rows.rows) {
    results.total = row.integer(5);
    results.hits.push_back(hit_of(row));
  }
  // A page past the end has no row to carry the count.
  if (rows.empty() && offset > 0)
    results.total = s.execute("SELECT COUNT(*)" + verses->from + verses->where, verses->params).one().integer(0);
  return results;
}

void walk_verses(db::Session& s, const VerseSearch& request, const std::function<void(const VerseHit&)>& visit) {
  const auto verses = matching_verses(s, request);
  if (!verses) return;
  const auto rows = s.execute("SELECT i.version_id, i.book_number, i.chapter, i.verse, v.text" + verses->from +
                                  std::string(kWithText) + verses->where + " ORDER BY " + std::string(kBibleOrder),
                              verses->params);
  for (const auto& row : rows.rows) visit(hit_of(row));
}

}  // namespace orvanta::scripture
