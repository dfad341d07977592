#include "scripture/settings.hpp"

#include "checkout_paths.hpp"

namespace orvanta::scripture {

ImportSettings read_import_settings(const Settings& settings) {
  return {settings.text("ORVANTA_SWORD_DIR", "/usr/share/sword"),
          settings.text("ORVANTA_CROSSREF_FILE", ORVANTA_CROSSREF_DEFAULT_FILE)};
}

}  // namespace orvanta::scripture
