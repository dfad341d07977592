#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// A video made elsewhere, to be stored for a lesson: one file (MP4) or the folder of an HLS
// rendition.
namespace orvanta::seminary {

struct Rendition {
  std::optional<std::string> playlist;  // a folder: its top playlist, relative to the folder
  std::optional<std::int64_t> duration;
};

// What the file or folder at `path` holds. Throws std::invalid_argument, in Spanish, for a folder
// without a playlist at its top (or with several and none named index.m3u8 or master.m3u8).
Rendition inspect_rendition(const std::filesystem::path& path);

}  // namespace orvanta::seminary
