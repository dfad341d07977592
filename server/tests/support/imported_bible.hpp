#pragma once
#include <map>
#include <memory>
#include <string_view>

#include "checkout_paths.hpp"
#include "db/migrations.hpp"
#include "module/module.hpp"
#include "scripture/importer.hpp"
#include "scripture/store.hpp"
#include "test_database.hpp"

namespace orvanta::testing {

inline const scripture::ImportSettings kBibleSources{"/usr/share/sword", ORVANTA_CROSSREF_DEFAULT_FILE};

// A database of one backend with every module's tables and the Bible imported from the installed
// modules, with its store read. Importing takes seconds, so the tests of a backend share one.
struct ImportedBible {
  std::unique_ptr<TestDatabase> database;
  std::shared_ptr<scripture::BibleStore> store;
  int first_import = 0;   // data sets the first import wrote
  int second_import = 0;  // and a second one after it
};

inline ImportedBible& imported_bible(db::Backend backend) {
  static std::map<db::Backend, ImportedBible> cache;
  auto& entry = cache[backend];
  if (!entry.database) {
    entry.database = std::make_unique<TestDatabase>(backend);
    auto& db = entry.database->db();
    db::migrate(db, app::all_migrations(app::all_modules()));
    const auto quiet = [](std::string_view) {};
    entry.first_import = scripture::import_missing(db, kBibleSources, quiet);
    entry.second_import = scripture::import_missing(db, kBibleSources, quiet);
    entry.store = std::make_shared<scripture::BibleStore>(db);
    entry.store->refresh();
  }
  return entry;
}

}  // namespace orvanta::testing
