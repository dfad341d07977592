#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.hpp"
#include "scripture/public/books.hpp"

namespace orvanta::scripture {

struct Version {
  std::string id;
  std::string name;
  std::string abbreviation;
};

struct Verse {
  int verse;
  std::string text;
};

struct CrossReference {
  const BookInfo* book;
  int chapter;
  int verse;
};

// Reads the stored Bible data. The version list and chapter counts, which change only
// through an import, are kept in memory and re-read by refresh(); verses are read per call.
class BibleStore {
 public:
  explicit BibleStore(db::Database& db);

  // Re-reads versions and chapter counts, then counts as ready.
  void refresh();
  // False until the first refresh (while the start-up import runs).
  bool ready() const { return ready_.load(); }

  std::vector<Version> versions() const;
  std::optional<Version> version(std::string_view id) const;
  // The preferred default when stored, else the first stored version.
  std::optional<Version> default_version() const;
  // Chapters of a book in a version; 0 when the version lacks the book.
  int chapter_count(std::string_view version_id, int book_number) const;
  // The last verse of a chapter in whichever stored version has the most; 0 when none has it.
  int verse_count(int book_number, int chapter) const;

  std::vector<Verse> chapter(std::string_view version_id, int book_number, int chapter) const;
  std::vector<CrossReference> cross_references(int book_number, int chapter, int verse) const;

 private:
  db::Database& db_;
  mutable std::mutex mutex_;
  std::vector<Version> versions_;
  std::map<std::pair<std::string, int>, int, std::less<>> chapter_counts_;
  std::map<std::pair<int, int>, int> verse_counts_;
  std::atomic<bool> ready_{false};
};

}  // namespace orvanta::scripture
