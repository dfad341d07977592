#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

// A video's length read from its container, without decoding it. Pure.
namespace orvanta::seminary {

// From an MP4 (or QuickTime) file's movie header; nullopt when the bytes are not such a file or
// the header is missing or damaged. Rounded to the nearest second.
std::optional<std::int64_t> mp4_duration(std::string_view bytes);
// The same from the movie box's payload.
std::optional<std::int64_t> mp4_movie_duration(std::string_view movie);
// The same from a file, reading only the box headers and the movie box.
std::optional<std::int64_t> mp4_file_duration(const std::filesystem::path& path);

// The sum of an HLS media playlist's segment lengths (#EXTINF), rounded to the nearest second;
// nullopt when the text is not a playlist or names no segment.
std::optional<std::int64_t> hls_duration(std::string_view playlist);

// The first variant a master playlist names (a relative address), or nullopt for a media
// playlist.
std::optional<std::string_view> first_variant(std::string_view playlist);

}  // namespace orvanta::seminary
