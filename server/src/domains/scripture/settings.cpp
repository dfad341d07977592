/*
 * Turns server settings into the import's file locations and the answer cache's size in bytes.
 */
#include "scripture/settings.hpp"

#include "checkout_paths.hpp"

namespace orvanta::scripture {

ImportSettings read_import_settings(const Settings& settings) {
  return {settings.text("ORVANTA_SWORD_DIR", "/usr/share/sword"),
          settings.text("ORVANTA_CROSSREF_FILE", ORVANTA_CROSSREF_DEFAULT_FILE)};
}

std::size_t read_answer_cache_bytes(const Settings& settings) {
  constexpr std::int64_t kMegabyte = 1024 * 1024;
  // kMegabyte makes the product 64-bit: 4096 megabytes are 4294967296 bytes, too many for a 32-bit
  // int.
  return static_cast<std::size_t>(settings.number("ORVANTA_BIBLE_ANSWER_CACHE_MB", 64, 0, 4096) * kMegabyte);
}

}  // namespace orvanta::scripture
