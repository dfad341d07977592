/*
 * Describes the scripture domain to the application: its migrations, the set-up of its routes and
 * its demo data. The marks tables refer to users, and deleting a user removes that reader's marks
 * by cascade, as deleting a collection removes its verses. Marks have no foreign key to the Bible
 * texts, so removing or importing a version leaves them in place. The {sequence key} in the marks
 * schema is not SQL and has to be replaced before the statements run.
 */
#include "scripture/module.hpp"

#include <memory>
#include <string>

#include "core/log.hpp"
#include "scripture/demo.hpp"
#include "scripture/domain.hpp"
#include "scripture/marks/routes.hpp"
#include "scripture/public/verse_search.hpp"
#include "scripture/routes.hpp"
#include "scripture/settings.hpp"
#include "scripture/word_search/routes.hpp"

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

// A reader's study marks, kept by book number, chapter and verse whatever the version read.
const char* const kMarksSchema = R"sql(
CREATE TABLE bible_highlights (
  user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
  book_number INTEGER NOT NULL,
  chapter INTEGER NOT NULL,
  verse INTEGER NOT NULL,
  color TEXT NOT NULL CHECK (color IN ('yellow', 'green', 'blue', 'pink', 'orange')),
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (user_id, book_number, chapter, verse)
);
CREATE TABLE bible_annotations (
  user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
  book_number INTEGER NOT NULL,
  chapter INTEGER NOT NULL,
  verse INTEGER NOT NULL,
  content TEXT NOT NULL,
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (user_id, book_number, chapter, verse)
);
CREATE TABLE bible_collections (
  seq {sequence key},
  id TEXT NOT NULL UNIQUE,
  user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  description TEXT,
  created_at BIGINT NOT NULL
);
CREATE INDEX bible_collections_owner ON bible_collections (user_id, seq);
CREATE TABLE bible_collection_verses (
  seq {sequence key},
  id TEXT NOT NULL UNIQUE,
  collection_id TEXT NOT NULL REFERENCES bible_collections (id) ON DELETE CASCADE,
  book_number INTEGER NOT NULL,
  chapter INTEGER NOT NULL,
  verse INTEGER NOT NULL,
  note TEXT,
  created_at BIGINT NOT NULL
);
CREATE INDEX bible_collection_verses_collection ON bible_collection_verses (collection_id, seq);
)sql";

}  // namespace

// Only builds the description: the domain is created and started when the set-up function in it is
// called, not here.
app::Module module() {
  // The texts come first and the study marks last, with the verse index migration between them.
  // The colour list in the marks schema must agree with kHighlightColors, or a colour that passes
  // check_highlight_color would be refused by the table.
  return {"scripture",
          {{"scripture/001-texts", kSchema, std::nullopt},
           verse_index_migration(),
           {"scripture/003-study-marks", kMarksSchema, std::nullopt}},
          [](http::Router& router, app::Services& services) {
            // Held by shared_ptr because the routes outlive this function, where `domain` is only
            // a local. The import settings are read once, at this point.
            auto domain = std::make_shared<ScriptureDomain>(services.db, read_import_settings(services.config.settings),
                                                            [](std::string_view line) { log::line(line); });
            // Starts before any route is added, and the calls share the same domain.
            domain->start();
            // The calls hold the domain (and so its import thread) alive through the store.
            const std::shared_ptr<const BibleStore> store(domain, domain->store().get());
            // `store` points at the BibleStore but counts as an owner of the whole domain. A plain
            // copy of the pointer returned by domain->store() would not keep the domain alive once
            // this function returns.
            add_routes(router, store);
            // The marks also need the database itself, since their tables are read and written
            // through sessions and not through the const store.
            add_mark_routes(router, services.db, store);
            // The cache size is read from the settings once, while the routes are added, so a
            // later change to the setting does not reach them through this call.
            add_word_search_routes(router, services.db, store, read_answer_cache_bytes(services.config.settings));
          },
          seed_demo_collection};
}

}  // namespace orvanta::scripture
