/*
 * Builds the JSON of a song, in a short form for the list and a full one with its sections for a
 * single song. Optional values that are absent are written as null, so the keys are the same for
 * every song.
 */
#include "worship/songs/wire.hpp"

#include <boost/json.hpp>

#include "http/json.hpp"

namespace orvanta::worship {

namespace json = boost::json;

json::object song_summary_json(const SongSummary& song) {
  return {{"id", song.id},
          {"title", song.title},
          {"author", http::nullable(song.author)},
          {"category", http::nullable(song.category)}};
}

json::object song_json(const Song& song) {
  // Goes out as an empty array, not null, when the song has no sections.
  json::array sections;
  for (const auto& section : song.sections)
    sections.push_back(json::object{{"id", section.id}, {"label", section.label}, {"lyrics", section.lyrics}});
  const auto& fields = song.fields;
  // The tempo is tested for presence, so 0 goes out as 0 and not as null.
  return {{"id", song.id},
          {"title", fields.title},
          {"author", http::nullable(fields.author)},
          {"musicalKey", http::nullable(fields.musical_key)},
          {"tempo", fields.tempo ? json::value(*fields.tempo) : json::value(nullptr)},
          {"category", http::nullable(fields.category)},
          {"notes", http::nullable(fields.notes)},
          {"lyrics", http::nullable(fields.lyrics)},
          {"sections", std::move(sections)}};
}

}  // namespace orvanta::worship
