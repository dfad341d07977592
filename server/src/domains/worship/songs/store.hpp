#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "worship/songs/rules.hpp"

// The organization's songs and their ordered sections. Every song id a caller names is looked up
// within the organization of the call.
namespace orvanta::worship {

struct SongSummary {
  std::string id;
  std::string title;
  std::optional<std::string> author;
  std::optional<std::string> category;
};

struct Song {
  std::string id;
  SongFields fields;
  std::vector<SongSection> sections;  // in order
};

struct SongFilter {
  std::optional<std::string> search;    // a list filter on the title or the author
  std::optional<std::string> category;  // exactly this category
};

// Every match, ordered by title (whatever the letter case and the accents), then by id.
// Throws search::SearchTooLong for a search text past its limit.
std::vector<SongSummary> list_songs(db::Session& s, const std::string& organization_id, const SongFilter& filter);

std::optional<Song> find_song(db::Session& s, const std::string& organization_id, const std::string& song_id);

// `sections` in order; their ids are given here.
std::string insert_song(db::Session& s, const std::string& organization_id, const SongFields& fields,
                        const std::vector<SongSection>& sections, std::int64_t now);
// Replaces the song's fields and its sections with `sections` (their ids kept, new ones given
// fresh ids).
void update_song(db::Session& s, const std::string& song_id, const SongFields& fields,
                 const std::vector<SongSection>& sections, std::int64_t now);
// Returns whether the organization had that song.
bool delete_song(db::Session& s, const std::string& organization_id, const std::string& song_id);

// Whether the organization has a song of exactly this title (the demo seed's idempotence).
bool song_titled(db::Session& s, const std::string& organization_id, const std::string& title);

}  // namespace orvanta::worship
