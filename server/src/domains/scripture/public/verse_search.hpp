#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/migrations.hpp"
#include "scripture/public/books.hpp"
#include "search/full_text.hpp"

// Finding verses by their words, in every stored version: the index the import writes beside
// the verses, and the one function that searches it.
namespace orvanta::scripture {

inline constexpr std::string_view kVerseIndexTable = "bible_verse_index";

// Creates the index. Versions stored before it existed are imported again, so that every stored
// version has its index.
db::Migration verse_index_migration();

enum class Testament { old_testament, new_testament };

enum class VerseOrder {
  rank,   // best hit first (then Bible order)
  bible,  // book, chapter and verse, then the versions in their list order
};

// The most verses one search answers.
inline constexpr int kMaxVerseResults = 100;

struct VerseSearch {
  std::string text;
  search::Matching matching = search::Matching::whole_words;
  search::Combination combination = search::Combination::every_word;
  std::optional<std::string> version_id;  // every version when absent
  const BookInfo* book = nullptr;         // every book when absent
  std::optional<Testament> testament;     // with a book too: only when the book is in it
  VerseOrder order = VerseOrder::rank;
  int limit = 20;  // brought within 1 … kMaxVerseResults
  int offset = 0;  // negative counts as 0
};

struct VerseHit {
  std::string version_id;
  const BookInfo* book;
  int chapter;
  int verse;
  std::string text;
};

struct VerseResults {
  std::int64_t total;  // every verse that matches, beyond the page
  std::vector<VerseHit> hits;
};

// The verses containing every word of the text (see search::parse_query), one page of them.
// A text without words (only punctuation) finds nothing; one past search::kMaxSearchCharacters
// throws search::SearchTooLong. Versions still being imported are not searched.
VerseResults find_verses(db::Session& s, const VerseSearch& request);

// Every verse find_verses() would count, in Bible order, handed to `visit` in one pass: for
// answers that need them all (a concordance). The request's order, limit and offset do not apply.
void walk_verses(db::Session& s, const VerseSearch& request, const std::function<void(const VerseHit&)>& visit);

}  // namespace orvanta::scripture
