/*
 * Runs the import on its own thread and then has the store reread the texts, logging failures
 * because an exception leaving a thread would end the process.
 */
#include "scripture/domain.hpp"

#include <exception>
#include <string>

namespace orvanta::scripture {

ScriptureDomain::ScriptureDomain(db::Database& db, ImportSettings settings, ImportLog log)
    : db_(db), settings_(std::move(settings)), log_(std::move(log)), store_(std::make_shared<BibleStore>(db)) {}

ScriptureDomain::~ScriptureDomain() = default;  // the jthread joins the import

void ScriptureDomain::start() {
  importer_ = std::jthread([this] {
    try {
      import_missing(db_, settings_, log_);
    } catch (const std::exception& e) {
      log_(std::string("Bible import failed: ") + e.what());
    }
    // A separate try, so texts stored earlier are still loaded when the import fails.
    try {
      store_->refresh();
    } catch (const std::exception& e) {
      log_(std::string("Bible texts could not be read: ") + e.what());
    }
  });
}

}  // namespace orvanta::scripture
