#pragma once
#include <cstddef>

#include "core/settings.hpp"
#include "scripture/importer.hpp"

namespace orvanta::scripture {

// Where the texts come from: ORVANTA_SWORD_DIR (default /usr/share/sword, where Debian's
// sword-text-* packages install) and ORVANTA_CROSSREF_FILE (default: the data file of the npm
// package that the project's setup installs).
ImportSettings read_import_settings(const Settings& settings);

// The bytes kept for answered searches and concordances: ORVANTA_BIBLE_ANSWER_CACHE_MB, 64 by
// default, 0 to keep none.
std::size_t read_answer_cache_bytes(const Settings& settings);

}  // namespace orvanta::scripture
