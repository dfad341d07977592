/*
 * Holds the checks a song passes before it is stored and the rule that carries its sections
 * through an edit of the lyrics. Both work on plain values without touching the database;
 * sections_after_edit returns the full list that update_song then stores in place of the old one.
 */
#include "worship/songs/rules.hpp"

#include "core/text.hpp"
#include "worship/songs/song_text.hpp"

namespace orvanta::worship {
namespace {

std::optional<std::string> check_length(const std::optional<std::string>& value, std::size_t limit,
                                        const char* sentence) {
  // A missing value passes, and so does one of exactly `limit` characters.
  if (value && character_count(*value) > limit) return sentence;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> check_song(const SongFields& song) {
  if (song.title.empty()) return "El titulo es requerido";
  if (character_count(song.title) > kMaxSongTitleLength) return "El titulo no puede superar 200 caracteres";
  if (auto failure = check_length(song.author, kMaxSongFieldLength, "El autor no puede superar 100 caracteres"))
    return failure;
  if (auto failure =
          check_length(song.musical_key, kMaxSongFieldLength, "La tonalidad no puede superar 100 caracteres"))
    return failure;
  if (auto failure = check_length(song.category, kMaxSongFieldLength, "La categoria no puede superar 100 caracteres"))
    return failure;
  // Both ends are accepted, matching the CHECK on the tempo column.
  if (song.tempo && (*song.tempo < 0 || *song.tempo > kMaxTempo))
    return "El tempo debe ser un numero entero entre 0 y 400";
  // Counted in bytes, unlike the texts above, so in UTF-8 an accented letter uses up two.
  if (song.lyrics && song.lyrics->size() > kMaxLyricsBytes) return "La letra no puede superar 100 KB";
  return std::nullopt;
}

std::vector<SongSection> sections_after_edit(const std::vector<SongSection>& sections,
                                             const std::optional<std::string>& old_lyrics,
                                             const std::optional<std::string>& new_lyrics) {
  if (sections.empty() || old_lyrics == new_lyrics) return sections;
  const auto blocks = split_lyric_blocks(new_lyrics.value_or(""));
  // With sections verse_1 and verse_2, two new blocks take those labels in order; three blocks, or
  // none, give an empty list.
  if (blocks.empty() || blocks.size() != sections.size()) return {};
  std::vector<SongSection> rebuilt;
  for (std::size_t i = 0; i < blocks.size(); ++i) rebuilt.push_back({sections[i].id, sections[i].label, blocks[i]});
  return rebuilt;
}

}  // namespace orvanta::worship
