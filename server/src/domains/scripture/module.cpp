#include "scripture/module.hpp"

#include <memory>
#include <string>

#include "core/log.hpp"
#include "scripture/domain.hpp"
#include "scripture/public/verse_search.hpp"
#include "scripture/routes.hpp"
#include "scripture/settings.hpp"

namespace orvanta::scripture {
namespace {

// The Bible texts and cross-references, filled by the import and read by the calls.
const char* const kSchema = R"sql(
CREATE TABLE bible_versions (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  abbreviation TEXT NOT NULL,
  position INTEGER NOT NULL,
  verse_count INTEGER NOT NULL
);
CREATE TABLE bible_verses (
  version_id TEXT NOT NULL REFERENCES bible_versions (id) ON DELETE CASCADE,
  book_number INTEGER NOT NULL,
  book_id TEXT NOT NULL,
  chapter INTEGER NOT NULL,
  verse INTEGER NOT NULL,
  text TEXT NOT NULL,
  PRIMARY KEY (version_id, book_number, chapter, verse)
);
CREATE TABLE bible_cross_references (
  book_number INTEGER NOT NULL,
  chapter INTEGER NOT NULL,
  verse INTEGER NOT NULL,
  position INTEGER NOT NULL,
  target_book_number INTEGER NOT NULL,
  target_chapter INTEGER NOT NULL,
  target_verse INTEGER NOT NULL,
  PRIMARY KEY (book_number, chapter, verse, position)
);
-- One row per completed import of a data set that has no row of its own to mark it.
CREATE TABLE bible_imports (
  name TEXT PRIMARY KEY,
  items INTEGER NOT NULL
);
)sql";

}  // namespace

app::Module module() {
  return {"scripture",
          {{"scripture/001-texts", kSchema, std::nullopt}, verse_index_migration()},
          [](http::Router& router, app::Services& services) {
            auto domain = std::make_shared<ScriptureDomain>(services.db, read_import_settings(services.config.settings),
                                                            [](std::string_view line) { log::line(line); });
            domain->start();
            // The calls hold the domain (and so its import thread) alive through the store.
            add_routes(router, std::shared_ptr<const BibleStore>(domain, domain->store().get()));
          },
          {}};
}

}  // namespace orvanta::scripture
