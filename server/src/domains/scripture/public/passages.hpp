#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.hpp"
#include "scripture/store.hpp"

// What other domains may read of the stored Bible to quote it: the version quoted when none is
// named, and the verses of a passage. Searching verses by their words is verse_search.hpp.
namespace orvanta::scripture {

// The versions whose import has finished, in the order of the version list.
std::vector<Version> stored_versions(db::Session& s);

// The version served by default: the preferred one when stored, else the first stored
// version of the list; nullopt while none is stored.
std::optional<Version> default_version_of(const std::vector<Version>& stored);

// The same, read from the database.
std::optional<Version> quoted_version(db::Session& s);

// Verses `first` … `last` of a chapter in a version, in order; those the chapter lacks are
// left out (all of them for a chapter the book does not have).
std::vector<Verse> read_verses(db::Session& s, std::string_view version_id, int book_number, int chapter, int first,
                               int last);

}  // namespace orvanta::scripture
