#include "scripture/importer.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <span>
#include <sstream>
#include <string>

#include "scripture/catalog.hpp"
#include "scripture/cross_reference_data.hpp"
#include "scripture/public/verse_search.hpp"
#include "scripture/sword_module.hpp"
#include "search/full_text.hpp"
#include "search/text.hpp"

namespace orvanta::scripture {
namespace {

constexpr std::string_view kCrossReferenceImport = "cross-references";

// One table an import writes a row to for each item: the head of its INSERT, the number of
// parameters of a row, the SQL of a row's values (its parameters numbered from `first`) and
// how an item gives those parameters.
template <typename Item>
struct RowWriter {
  std::string head;
  int columns;
  std::function<std::string(std::size_t first)> values;
  std::function<void(const Item&, std::vector<db::Param>&)> bind;
};

// "($first, $first+1, …)": each parameter as it is.
std::function<std::string(std::size_t)> plain_values(int columns) {
  return [columns](std::size_t first) {
    std::string sql = "(";
    for (int c = 0; c < columns; ++c)
      sql += (c > 0 ? ", $" : "$") + std::to_string(first + static_cast<std::size_t>(c));
    return sql + ")";
  };
}

// On PostgreSQL rows go in 200 to a statement: far fewer round trips. SQLite has no round
// trips but finds each bound parameter by name with a linear search, so a statement with many
// parameters costs quadratically; one row per statement is fastest there.
template <typename Item>
void insert_batched(db::Session& session, const RowWriter<Item>& writer, std::span<const Item> items) {
  const std::size_t rows_per_statement = session.backend() == db::Backend::postgres ? 200 : 1;
  for (std::size_t start = 0; start < items.size(); start += rows_per_statement) {
    const std::size_t end = std::min(items.size(), start + rows_per_statement);
    std::string sql = writer.head;
    std::vector<db::Param> params;
    params.reserve((end - start) * static_cast<std::size_t>(writer.columns));
    for (std::size_t i = start; i < end; ++i) {
      sql += (i == start ? " " : ", ") + writer.values(params.size() + 1);
      writer.bind(items[i], params);
    }
    session.execute(sql, params);
  }
}

// On SQLite a transaction holds the one write lock of the whole file: an import written in one
// transaction would keep sign-ups and every other write waiting for seconds on a fresh server.
// There the rows go in chunks, each its own transaction: `prepare` (which clears what an
// interrupted import left) runs with the first, `finish` (which marks the import complete, so
// readers never see half of it) with the last. PostgreSQL writers do not block each other, so
// there it all stays one transaction and a second server importing the same rows at once is
// refused by the marker's key.
template <typename Item>
void import_rows(db::Database& db, const std::function<void(db::Session&)>& prepare,
                 const std::vector<RowWriter<Item>>& writers, const std::vector<Item>& items,
                 const std::function<void(db::Session&)>& finish) {
  const std::size_t rows_per_transaction = db.backend() == db::Backend::postgres ? items.size() : 4'000;
  std::size_t start = 0;
  do {
    const auto count = std::min(rows_per_transaction, items.size() - start);
    db.transaction([&](db::Session& session) {
      if (start == 0) prepare(session);
      for (const auto& writer : writers)
        insert_batched(session, writer, std::span<const Item>(items).subspan(start, count));
      if (start + count == items.size()) finish(session);
    });
    start += count;
  } while (start < items.size());
}

// A version's row carries its verse count only once every verse is in.
bool version_stored(db::Database& db, std::string_view id) {
  return !db.execute("SELECT 1 FROM bible_versions WHERE id = $1 AND verse_count > 0", {std::string(id)}).empty();
}

bool import_done(db::Database& db, std::string_view name) {
  return !db.execute("SELECT 1 FROM bible_imports WHERE name = $1", {std::string(name)}).empty();
}

const VersionSource& source_of(std::string_view id) {
  const auto* it = std::ranges::find(kVersionSources, id, &VersionSource::id);
  if (it == kVersionSources.end()) throw SwordError("Versión desconocida: " + std::string(id));
  return *it;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CrossReferenceDataError("no se pudo abrir " + path.string());
  std::ostringstream content;
  content << in.rdbuf();
  return std::move(content).str();
}

}  // namespace

bool import_version(db::Database& db, const std::filesystem::path& sword_library, std::string_view version_id) {
  const VersionSource& source = source_of(version_id);
  if (version_stored(db, source.id)) return false;
  const auto verses = read_sword_module(sword_library, std::string(source.module));
  const auto position = std::ranges::find(kVersionSources, source.id, &VersionSource::id) - kVersionSources.begin();
  try {
    const std::string id(source.id);
    const RowWriter<VerseRecord> verse_rows{
        "INSERT INTO bible_verses (version_id, book_number, book_id, chapter, verse, text) VALUES", 6, plain_values(6),
        [&](const VerseRecord& v, std::vector<db::Param>& params) {
          params.emplace_back(id);
          params.emplace_back(std::int64_t{v.book->number});
          params.emplace_back(std::string(v.book->id));
          params.emplace_back(std::int64_t{v.chapter});
          params.emplace_back(std::int64_t{v.verse});
          params.emplace_back(v.text);
        }};
    // The verse's words go into the search index with the verse, so a stored version is searchable.
    const RowWriter<VerseRecord> index_rows{
        "INSERT INTO " + std::string(kVerseIndexTable) + " (version_id, book_number, chapter, verse, words) VALUES", 5,
        [backend = db.backend()](std::size_t first) {
          std::string sql = "(";
          for (std::size_t c = 0; c < 4; ++c) sql += "$" + std::to_string(first + c) + ", ";
          return sql + search::words_value_sql(backend, static_cast<int>(first + 4)) + ")";
        },
        [&](const VerseRecord& v, std::vector<db::Param>& params) {
          params.emplace_back(id);
          params.emplace_back(std::int64_t{v.book->number});
          params.emplace_back(std::int64_t{v.chapter});
          params.emplace_back(std::int64_t{v.verse});
          params.emplace_back(search::words(v.text));
        }};
    import_rows(
        db,
        [&](db::Session& session) {
          session.execute("DELETE FROM " + std::string(kVerseIndexTable) + " WHERE version_id = $1", {id});
          session.execute("DELETE FROM bible_verses WHERE version_id = $1", {id});
          session.execute("DELETE FROM bible_versions WHERE id = $1 AND verse_count = 0", {id});
          session.execute(
              "INSERT INTO bible_versions (id, name, abbreviation, position, verse_count) VALUES ($1, $2, $3, $4, 0)",
              {id, std::string(source.name), std::string(source.abbreviation), static_cast<std::int64_t>(position)});
        },
        {verse_rows, index_rows}, verses,
        [&](db::Session& session) {
          session.execute("UPDATE bible_versions SET verse_count = $1 WHERE id = $2",
                          {static_cast<std::int64_t>(verses.size()), id});
        });
  } catch (const db::ConstraintViolation&) {
    return false;  // another server stored this version first
  }
  return true;
}

int import_missing(db::Database& db, const ImportSettings& settings, const ImportLog& log) {
  int imported = 0;
  for (const auto& source : kVersionSources) {
    if (version_stored(db, source.id)) continue;
    const auto started = std::chrono::steady_clock::now();
    try {
      if (import_version(db, settings.sword_library, source.id)) {
        ++imported;
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        log("Bible version " + std::string(source.id) + " imported from " + std::string(source.module) + " in " +
            std::to_string(ms) + " ms");
      }
    } catch (const SwordError& e) {
      log("Bible version " + std::string(source.id) + " not available: " + e.what());
    }
  }

  if (!import_done(db, kCrossReferenceImport)) {
    const auto started = std::chrono::steady_clock::now();
    try {
      const auto records = parse_cross_reference_script(read_file(settings.cross_references));
      const RowWriter<CrossReferenceRecord> rows{
          "INSERT INTO bible_cross_references (book_number, chapter, verse, position, target_book_number, "
          "target_chapter, target_verse) VALUES",
          7, plain_values(7), [](const CrossReferenceRecord& r, std::vector<db::Param>& params) {
            for (int value : {r.book, r.chapter, r.verse, r.position, r.target_book, r.target_chapter, r.target_verse})
              params.emplace_back(std::int64_t{value});
          }};
      import_rows(
          db, [](db::Session& session) { session.execute("DELETE FROM bible_cross_references"); }, {rows}, records,
          [&](db::Session& session) {
            session.execute("INSERT INTO bible_imports (name, items) VALUES ($1, $2)",
                            {std::string(kCrossReferenceImport), static_cast<std::int64_t>(records.size())});
          });
      ++imported;
      const auto ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
      log("Bible cross-references imported: " + std::to_string(records.size()) + " in " + std::to_string(ms) + " ms");
    } catch (const CrossReferenceDataError& e) {
      log(std::string("Bible cross-references not available: ") + e.what());
    } catch (const db::ConstraintViolation&) {
      // another server imported them first
    }
  }
  return imported;
}

}  // namespace orvanta::scripture
