/*
 * Describes the worship module to the server: its name, the SQL that creates its two tables, a
 * function that adds its routes, and its demo seed. Sections hang on their song, so deleting a
 * song or its organization removes them by cascade, and no two sections of a song may share a
 * position.
 */
#include "worship/module.hpp"

#include <memory>

#include "worship/context.hpp"
#include "worship/demo.hpp"
#include "worship/songs/routes.hpp"

namespace orvanta::worship {
namespace {

// search_text and title_key are the folded title (and author) the list filters and sorts by.
const char* const kSongs = R"sql(
CREATE TABLE songs (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  search_text TEXT NOT NULL,
  title_key TEXT NOT NULL,
  author TEXT,
  musical_key TEXT,
  tempo BIGINT CHECK (tempo BETWEEN 0 AND 400),
  category TEXT,
  notes TEXT,
  lyrics TEXT,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE INDEX songs_organization ON songs (organization_id, category);
CREATE TABLE song_sections (
  id TEXT PRIMARY KEY,
  song_id TEXT NOT NULL REFERENCES songs (id) ON DELETE CASCADE,
  position BIGINT NOT NULL CHECK (position >= 0),
  label TEXT NOT NULL,
  lyrics TEXT NOT NULL,
  UNIQUE (song_id, position)
);
)sql";

}  // namespace

app::Module module() {
  return {
      "worship",
      {{"worship/001-songs", kSongs, std::nullopt}},
      [](http::Router& router, app::Services& services) {
        // Shared by the route handlers, each holding its own pointer. The context has only a
        // reference, so the database must outlive the router.
        const auto worship = std::make_shared<const WorshipContext>(WorshipContext{services.db});
        add_song_routes(router, worship);
      },
      seed_demo_songs,
  };
}

}  // namespace orvanta::worship
