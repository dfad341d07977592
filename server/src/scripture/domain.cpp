/*
 * Owns the Bible store and the background thread that fills it. start first imports what the
 * database lacks, then refreshes the store from it; both steps report failures through the log,
 * which is therefore called from that thread.
 */
#include "scripture/domain.hpp"

#include <cstdlib>
#include <exception>
#include <string>

#include "scripture/schema.hpp"

#ifndef ORVANTA_CROSSREF_DEFAULT_FILE
#define ORVANTA_CROSSREF_DEFAULT_FILE ""
#endif

namespace orvanta::scripture {
namespace {

// A variable set to an empty value counts as unset and gives the fallback.
std::filesystem::path setting(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

}  // namespace

ImportSettings import_settings_from_environment() {
  return {setting("ORVANTA_SWORD_DIR", "/usr/share/sword"),
          setting("ORVANTA_CROSSREF_FILE", ORVANTA_CROSSREF_DEFAULT_FILE)};
}

ScriptureDomain::ScriptureDomain(db::Database& db, ImportSettings settings, ImportLog log)
    : db_(db), settings_(std::move(settings)), log_(std::move(log)), store_(std::make_shared<BibleStore>(db)) {}

// importer_ is declared last and so destroyed first: the join ends while the store, settings and
// log it uses still exist.
ScriptureDomain::~ScriptureDomain() = default;  // the jthread joins the import

std::vector<db::Migration> ScriptureDomain::migrations() { return scripture::migrations(); }

void ScriptureDomain::start() {
  importer_ = std::jthread([this] {
    try {
      import_missing(db_, settings_, log_);
    } catch (const std::exception& e) {
      log_(std::string("Bible import failed: ") + e.what());
    }
    // Caught separately, so texts already stored are still loaded after a failed import. An
    // exception escaping the thread would end the process.
    try {
      store_->refresh();
    } catch (const std::exception& e) {
      log_(std::string("Bible texts could not be read: ") + e.what());
    }
  });
}

}  // namespace orvanta::scripture
