/*
 * Fills the Bible tables from SWORD modules and a cross-reference file, skipping what the database
 * already holds. import_missing walks the catalog, hands each absent version to import_version,
 * then loads the cross-references. Each source is read completely before its transaction opens,
 * and its rows commit together with the row that marks it as stored, so a later run can trust that
 * mark and retry whatever failed. Several servers may start on one database: the one that loses
 * the race gets a constraint violation and treats the work as done.
 */
#include "scripture/importer.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "scripture/catalog.hpp"
#include "scripture/cross_reference_data.hpp"
#include "scripture/sword_module.hpp"

namespace orvanta::scripture {
namespace {

constexpr std::string_view kCrossReferenceImport = "cross-references";

// On PostgreSQL rows go in 200 to a statement: far fewer round trips. SQLite has no round
// trips but finds each bound parameter by name with a linear search, so a statement with many
// parameters costs quadratically; one row per statement is fastest there.
template <typename Item, typename Bind>
void insert_batched(db::Session& session, std::string_view head, int columns, const std::vector<Item>& items,
                    Bind bind) {
  // For example, 450 items on PostgreSQL become statements of 200, 200 and 50 rows, and on SQLite
  // 450 statements. An empty list runs none.
  const std::size_t rows_per_statement = session.backend() == db::Backend::postgres ? 200 : 1;
  for (std::size_t start = 0; start < items.size(); start += rows_per_statement) {
    const std::size_t end = std::min(items.size(), start + rows_per_statement);
    std::string sql(head);
    std::vector<db::Param> params;
    params.reserve((end - start) * static_cast<std::size_t>(columns));
    for (std::size_t i = start; i < end; ++i) {
      sql += i == start ? " (" : ", (";
      for (int c = 0; c < columns; ++c) {
        if (c > 0) sql += ", ";
        // params grows only when bind runs after the row's placeholders, so its size is the offset
        // of the row: with six columns the first row gets $1 to $6 and the second $7 to $12. bind
        // must therefore append exactly `columns` values, in the order of the column list in
        // `head`.
        sql += '$' + std::to_string(params.size() + static_cast<std::size_t>(c) + 1);
      }
      sql += ')';
      bind(items[i], params);
    }
    session.execute(sql, params);
  }
}

bool version_stored(db::Database& db, std::string_view id) {
  return !db.execute("SELECT 1 FROM bible_versions WHERE id = $1", {std::string(id)}).empty();
}

bool import_done(db::Database& db, std::string_view name) {
  return !db.execute("SELECT 1 FROM bible_imports WHERE name = $1", {std::string(name)}).empty();
}

const VersionSource& source_of(std::string_view id) {
  const auto* it = std::ranges::find(kVersionSources, id, &VersionSource::id);
  // An id outside the catalog raises SwordError, the same type import_missing catches for a
  // version that is not available.
  if (it == kVersionSources.end()) throw SwordError("Versión desconocida: " + std::string(id));
  return *it;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Raised as CrossReferenceDataError so that import_missing logs an unreadable file as
  // unavailable data and carries on.
  if (!in) throw CrossReferenceDataError("no se pudo abrir " + path.string());
  std::ostringstream content;
  content << in.rdbuf();
  return std::move(content).str();
}

}  // namespace

bool import_version(db::Database& db, const std::filesystem::path& sword_library, std::string_view version_id) {
  const VersionSource& source = source_of(version_id);
  // Tested before the module is read, so a stored version costs one query.
  if (version_stored(db, source.id)) return false;
  const auto verses = read_sword_module(sword_library, std::string(source.module));
  // The index in the catalog is stored as the version's position, so reordering kVersionSources
  // does not move versions already imported.
  const auto position = std::ranges::find(kVersionSources, source.id, &VersionSource::id) - kVersionSources.begin();
  try {
    // The version row and its verses share one transaction; if they did not, an import cut short
    // would leave a version that version_stored reports as present and that would never be
    // completed.
    db.transaction([&](db::Session& session) {
      session.execute(
          "INSERT INTO bible_versions (id, name, abbreviation, position, verse_count) VALUES ($1, $2, $3, $4, $5)",
          {std::string(source.id), std::string(source.name), std::string(source.abbreviation),
           static_cast<std::int64_t>(position), static_cast<std::int64_t>(verses.size())});
      insert_batched(session,
                     "INSERT INTO bible_verses (version_id, book_number, book_id, chapter, verse, text) VALUES", 6,
                     verses, [&](const VerseRecord& v, std::vector<db::Param>& params) {
                       params.emplace_back(std::string(source.id));
                       params.emplace_back(std::int64_t{v.book->number});
                       params.emplace_back(std::string(v.book->id));
                       params.emplace_back(std::int64_t{v.chapter});
                       params.emplace_back(std::int64_t{v.verse});
                       params.emplace_back(v.text);
                     });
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
      // False here means another server stored the version after the test above, so it is neither
      // counted nor logged.
      if (import_version(db, settings.sword_library, source.id)) {
        ++imported;
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        log("Bible version " + std::string(source.id) + " imported from " + std::string(source.module) + " in " +
            std::to_string(ms) + " ms");
      }
    } catch (const SwordError& e) {
      // Caught inside the loop, so one missing module does not stop the other versions. Other
      // exceptions, such as a database failure, leave the function and end the whole import.
      log("Bible version " + std::string(source.id) + " not available: " + e.what());
    }
  }

  if (!import_done(db, kCrossReferenceImport)) {
    const auto started = std::chrono::steady_clock::now();
    try {
      // Parsed before the transaction, so a bad file writes nothing and the next start tries
      // again.
      const auto records = parse_cross_reference_script(read_file(settings.cross_references));
      db.transaction([&](db::Session& session) {
        // import_done looks for this row. It commits with the references, so its presence means
        // the complete set is stored.
        session.execute("INSERT INTO bible_imports (name, items) VALUES ($1, $2)",
                        {std::string(kCrossReferenceImport), static_cast<std::int64_t>(records.size())});
        insert_batched(session,
                       "INSERT INTO bible_cross_references (book_number, chapter, verse, position, "
                       "target_book_number, target_chapter, target_verse) VALUES",
                       7, records, [](const CrossReferenceRecord& r, std::vector<db::Param>& params) {
                         // The order must match the column list above, since the values are bound
                         // by position.
                         for (int value :
                              {r.book, r.chapter, r.verse, r.position, r.target_book, r.target_chapter, r.target_verse})
                           params.emplace_back(std::int64_t{value});
                       });
      });
      // The cross-references count as one import however many rows they have: two new versions
      // plus the references return 3.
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
