#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a song accepts: each check takes typed, trimmed values and returns the Spanish sentence of
// the first rule it breaks (a 400), or nullopt. Written without accents, like the worship screens.
namespace orvanta::worship {

inline constexpr std::size_t kMaxSongTitleLength = 200;
inline constexpr std::size_t kMaxSongFieldLength = 100;  // author, key and category
inline constexpr std::int64_t kMaxTempo = 400;
inline constexpr std::size_t kMaxLyricsBytes = 100 * 1024;

// A song as the editors write it. Texts but the lyrics are trimmed, none when blank; the lyrics
// are kept exactly as typed.
struct SongFields {
  std::string title;
  std::optional<std::string> author;
  std::optional<std::string> musical_key;
  std::optional<std::int64_t> tempo;
  std::optional<std::string> category;
  std::optional<std::string> notes;
  std::optional<std::string> lyrics;
};

std::optional<std::string> check_song(const SongFields& song);

struct SongSection {
  std::string id;
  std::string label;
  std::string lyrics;
};

// The sections a song keeps when its lyrics change from `old_lyrics` to `new_lyrics`. Unchanged
// lyrics keep them; otherwise they are rebuilt one per lyric block, each keeping the label at its
// position, when the block count equals theirs, and cleared in every other case (emptied lyrics
// included), so that what is projected never lags behind an edit. No label is ever invented.
// Rebuilt sections keep their ids.
std::vector<SongSection> sections_after_edit(const std::vector<SongSection>& sections,
                                             const std::optional<std::string>& old_lyrics,
                                             const std::optional<std::string>& new_lyrics);

namespace text {
inline constexpr const char* song_not_found = "Canto no encontrado";
}  // namespace text

}  // namespace orvanta::worship
