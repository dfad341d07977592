/*
 * Reads the stored Bible text that gets quoted, with one query for the versions and one for a
 * passage. quoted_version() hands the list from stored_versions() to default_version_of(), so the
 * order of that query decides which version stands in when the preferred one is not stored.
 */
#include "scripture/public/passages.hpp"

#include <algorithm>

#include "scripture/catalog.hpp"

namespace orvanta::scripture {

std::optional<Version> default_version_of(const std::vector<Version>& stored) {
  const auto preferred = std::ranges::find(stored, kPreferredDefaultVersion, &Version::id);
  if (preferred != stored.end()) return *preferred;
  if (stored.empty()) return std::nullopt;
  return stored.front();
}

std::vector<Version> stored_versions(db::Session& s) {
  std::vector<Version> stored;
  // `id` breaks ties in `position`, so the first version, the fallback default, does not vary
  // between calls.
  for (const auto& row :
       s.execute("SELECT id, name, abbreviation FROM bible_versions WHERE verse_count > 0 ORDER BY position, id").rows)
    stored.push_back({row.text(0), row.text(1), row.text(2)});
  return stored;
}

std::optional<Version> quoted_version(db::Session& s) { return default_version_of(stored_versions(s)); }

std::vector<Verse> read_verses(db::Session& s, std::string_view version_id, int book_number, int chapter, int first,
                               int last) {
  std::vector<Verse> verses;
  // BETWEEN includes both ends: 16 and 18 give up to three verses, and a `first` above `last`
  // gives none.
  for (const auto& row : s.execute("SELECT verse, text FROM bible_verses WHERE version_id = $1 AND book_number = $2 "
                                   "AND chapter = $3 AND verse BETWEEN $4 AND $5 ORDER BY verse",
                                   {std::string(version_id), std::int64_t{book_number}, std::int64_t{chapter},
                                    std::int64_t{first}, std::int64_t{last}})
                             .rows)
    verses.push_back({static_cast<int>(row.integer(0)), row.text(1)});
  return verses;
}

}  // namespace orvanta::scripture
