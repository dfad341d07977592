/*
 * Finds out what a prepared video consists of and how long it lasts. A path that is not a folder
 * goes to the MP4 reader; a folder goes through its top playlist and, if that is a master, on to
 * the first variant. An unknown length leaves the duration empty without failing the inspection.
 */
#include "seminary/video/rendition.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "seminary/video/duration.hpp"

namespace orvanta::seminary {
namespace {

// A file that cannot be opened gives an empty string, which later counts as no playlist and so as
// no duration.
std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string top_playlist(const std::filesystem::path& folder) {
  std::vector<std::string> playlists;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".m3u8")
      playlists.push_back(entry.path().filename().string());
  if (playlists.size() == 1) return playlists.front();
  // With several playlists the order of these names decides: master.m3u8 wins over index.m3u8 when
  // both exist.
  for (const char* name : {"master.m3u8", "index.m3u8"})
    for (const auto& playlist : playlists)
      if (playlist == name) return playlist;
  throw std::invalid_argument("la carpeta " + folder.string() +
                              " debe tener una sola lista .m3u8 en su raíz, o master.m3u8 o index.m3u8");
}

}  // namespace

Rendition inspect_rendition(const std::filesystem::path& path) {
  if (!std::filesystem::is_directory(path)) return {std::nullopt, mp4_file_duration(path)};
  const std::string playlist = top_playlist(path);
  std::string text = contents(path / playlist);
  // A master playlist lists renditions of the same video: the first tells the length.
  if (const auto variant = first_variant(text)) {
    // The path copies the variant's name before `text`, which the view points into, is replaced.
    const auto media = (path / playlist).parent_path() / std::string(*variant);
    text = contents(media.lexically_normal());
  }
  return {playlist, hls_duration(text)};
}

}  // namespace orvanta::seminary
