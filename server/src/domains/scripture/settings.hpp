#pragma once
#include "core/settings.hpp"
#include "scripture/importer.hpp"

namespace orvanta::scripture {

// Where the texts come from: ORVANTA_SWORD_DIR (default /usr/share/sword, where Debian's
// sword-text-* packages install) and ORVANTA_CROSSREF_FILE (default: the data file of the npm
// package that the project's setup installs).
ImportSettings read_import_settings(const Settings& settings);

}  // namespace orvanta::scripture
