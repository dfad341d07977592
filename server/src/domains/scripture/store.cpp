/*
 * Serves the stored Bible from two places: the version list and the chapter and verse counts come
 * from copies in memory, while verse texts and cross-references are queried on each call.
 * refresh() fills the copies, so until it has run the lists are empty and the counts are 0. One
 * mutex guards the three copies, and the lookups return values rather than references, so nothing
 * handed out depends on the lock.
 */
#include "scripture/store.hpp"

#include <algorithm>
#include <limits>

#include "scripture/public/passages.hpp"

namespace orvanta::scripture {

BibleStore::BibleStore(db::Database& db) : db_(db) {}

void BibleStore::refresh() {
  auto versions = db_.read([](db::Session& s) { return stored_versions(s); });
  std::map<std::pair<std::string, int>, int, std::less<>> counts;
  for (const auto& row :
       db_.execute("SELECT version_id, book_number, MAX(chapter) FROM bible_verses GROUP BY version_id, book_number")
           .rows)
    counts[{row.text(0), static_cast<int>(row.integer(1))}] = static_cast<int>(row.integer(2));
  // Not kept per version: the highest verse number across the versions with a verse count wins. If
  // a chapter ends at verse 25 in one version and 26 in another, 26 is stored.
  std::map<std::pair<int, int>, int> verses;
  for (const auto& row : db_.execute("SELECT v.book_number, v.chapter, MAX(v.verse) FROM bible_verses v "
                                     "JOIN bible_versions r ON r.id = v.version_id AND r.verse_count > 0 "
                                     "GROUP BY v.book_number, v.chapter")
                             .rows)
    verses[{static_cast<int>(row.integer(0)), static_cast<int>(row.integer(1))}] = static_cast<int>(row.integer(2));
  {
    // Taken only after the queries, so readers wait for three moves and not for the database.
    const std::scoped_lock lock(mutex_);
    versions_ = std::move(versions);
    chapter_counts_ = std::move(counts);
    verse_counts_ = std::move(verses);
  }
  // Set last, so a caller that sees ready() true finds the copies filled.
  ready_ = true;
}

std::vector<Version> BibleStore::versions() const {
  const std::scoped_lock lock(mutex_);
  return versions_;
}

std::optional<Version> BibleStore::version(std::string_view id) const {
  const std::scoped_lock lock(mutex_);
  const auto it = std::ranges::find(versions_, id, &Version::id);
  if (it == versions_.end()) return std::nullopt;
  return *it;
}

std::optional<Version> BibleStore::default_version() const {
  const std::scoped_lock lock(mutex_);
  return default_version_of(versions_);
}

int BibleStore::chapter_count(std::string_view version_id, int book_number) const {
  const std::scoped_lock lock(mutex_);
  const auto it = chapter_counts_.find(std::pair<std::string, int>(version_id, book_number));
  return it == chapter_counts_.end() ? 0 : it->second;
}

int BibleStore::verse_count(int book_number, int chapter) const {
  const std::scoped_lock lock(mutex_);
  const auto it = verse_counts_.find({book_number, chapter});
  return it == verse_counts_.end() ? 0 : it->second;
}

std::vector<Verse> BibleStore::chapter(std::string_view version_id, int book_number, int chapter) const {
  return db_.read([&](db::Session& s) {
    // The open upper bound takes the whole chapter without looking up its last verse first.
    return read_verses(s, version_id, book_number, chapter, 1, std::numeric_limits<int>::max());
  });
}

std::vector<CrossReference> BibleStore::cross_references(int book_number, int chapter, int verse) const {
  std::vector<CrossReference> references;
  const auto result = db_.execute(
      "SELECT target_book_number, target_chapter, target_verse FROM bible_cross_references "
      "WHERE book_number = $1 AND chapter = $2 AND verse = $3 ORDER BY position",
      {std::int64_t{book_number}, std::int64_t{chapter}, std::int64_t{verse}});
  const auto books = all_books();
  for (const auto& row : result.rows) {
    const auto number = row.integer(0);
    // Book numbers start at 1 and the table's index at 0. A row naming a book outside the table is
    // skipped, since its index would fall out of bounds.
    if (number < 1 || number > static_cast<std::int64_t>(books.size())) continue;
    references.push_back({&books[static_cast<std::size_t>(number - 1)], static_cast<int>(row.integer(1)),
                          static_cast<int>(row.integer(2))});
  }
  return references;
}

}  // namespace orvanta::scripture
