/*
 * Builds the one migration that creates the tables for Bible versions, their verses,
 * cross-references and import marks. Verses belong to a version and are declared to go when it is
 * deleted, while cross-references name no version, so one set serves them all.
 */
#include "scripture/schema.hpp"

namespace orvanta::scripture {

std::vector<db::Migration> migrations() {
  // Position is part of the cross-reference key, so one verse can point to several targets.
  return {
      {"scripture/001-texts",
       R"(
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
)",
       std::nullopt},
  };
}

}  // namespace orvanta::scripture
