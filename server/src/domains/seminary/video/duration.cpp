/*
 * Computes a video's length in whole seconds from MP4 boxes or from HLS playlist text. An MP4 is
 * searched for its movie box, either in memory or by seeking through a file, and both routes end
 * in the same parser of the movie header. Playlists are split into lines that are views of the
 * caller's text. Input that cannot be parsed yields nullopt.
 */
#include "seminary/video/duration.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace orvanta::seminary {
namespace {

// Nothing is checked here: callers make sure that `at + width` lies within `bytes`. The cast to
// unsigned char stops a byte such as 0xFF from being sign-extended. The bytes 00 00 01 02 read as
// 258.
std::uint64_t big_endian(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The payload of the first box of `type` among the boxes that fill `bytes`.
std::optional<std::string_view> box(std::string_view bytes, std::string_view type) {
  std::size_t at = 0;
  // `at` never passes the end, because each accepted size fits in what remains, so this
  // subtraction cannot wrap.
  while (bytes.size() - at >= 8) {
    std::uint64_t size = big_endian(bytes, at, 4);
    std::size_t header = 8;
    if (size == 1) {
      if (bytes.size() - at < 16) return std::nullopt;
      size = big_endian(bytes, at + 8, 8);
      header = 16;
    } else if (size == 0) {
      size = bytes.size() - at;  // the box runs to the end
    }
    // A size below the header would make the payload length wrap, and one beyond the remaining
    // bytes would carry `at` past the end.
    if (size < header || size > bytes.size() - at) return std::nullopt;
    if (bytes.substr(at + 4, 4) == type) return bytes.substr(at + header, size - header);
    at += size;
  }
  return std::nullopt;
}

// Drops one carriage return before each line feed: "a\r\nb\n" gives "a" and "b", with no empty
// last line. The views are valid only while `text`'s storage lives.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> result;
  while (!text.empty()) {
    const auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    result.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return result;
}

// The movie box lists tracks and their sample tables: a few megabytes for hours of video.
constexpr std::uint64_t kMaxMovieHeader = 64ULL * 1024 * 1024;

bool is_playlist(std::string_view text) { return text.starts_with("#EXTM3U"); }

}  // namespace

std::optional<std::int64_t> mp4_duration(std::string_view bytes) {
  const auto movie = box(bytes, "moov");
  if (!movie) return std::nullopt;
  return mp4_movie_duration(*movie);
}

std::optional<std::int64_t> mp4_file_duration(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Top-level boxes are walked by their headers: the media data before the movie header can be
  // gigabytes and is never read.
  std::uint64_t at = 0;
  char header[16];
  // A failed seek or a short read, as at the end of the file, ends the search.
  while (in.seekg(static_cast<std::streamoff>(at)) && in.read(header, 8)) {
    const std::string_view head(header, 8);
    std::uint64_t size = big_endian(head, 0, 4);
    std::uint64_t header_size = 8;
    if (size == 1) {
      if (!in.read(header + 8, 8)) return std::nullopt;
      size = big_endian(std::string_view(header, 16), 8, 8);
      header_size = 16;
    }
    if (size != 0 && size < header_size) return std::nullopt;
    if (head.substr(4, 4) == "moov") {
      // The limit is checked before allocating, so a corrupt size cannot demand gigabytes. A size
      // of 0 states no length to check and is refused.
      if (size == 0 || size - header_size > kMaxMovieHeader) return std::nullopt;
      std::string movie(size - header_size, '\0');
      // The stream already stands at the payload, just after the 8 or 16 header bytes.
      if (!in.read(movie.data(), static_cast<std::streamsize>(movie.size()))) return std::nullopt;
      return mp4_movie_duration(movie);
    }
    // A box of size 0 runs to the end of the file, so no movie box can follow it.
    if (size == 0) return std::nullopt;
    at += size;
  }
  return std::nullopt;
}

std::optional<std::int64_t> mp4_movie_duration(std::string_view movie) {
  const auto header = box(movie, "mvhd");
  if (!header || header->empty()) return std::nullopt;
  const bool long_fields = (*header)[0] == 1;
  // version and flags, creation and modification times, then the time scale and the duration.
  const std::size_t times = long_fields ? 16 : 8;
  const std::size_t width = long_fields ? 8 : 4;
  // Version 0 needs 20 bytes, with the scale at 12 and the duration at 16; version 1 needs 32,
  // with them at 20 and 24. A scale of 1000 and 90,500 units give 91 seconds.
  if (header->size() < 4 + times + 4 + width) return std::nullopt;
  const auto scale = big_endian(*header, 4 + times, 4);
  const auto units = big_endian(*header, 8 + times, width);
  // All ones: the duration is unknown.
  if (scale == 0 || units == (width == 8 ? ~std::uint64_t{0} : 0xFFFFFFFFu)) return std::nullopt;
  return static_cast<std::int64_t>(std::llround(static_cast<double>(units) / static_cast<double>(scale)));
}

std::optional<std::int64_t> hls_duration(std::string_view playlist) {
  if (!is_playlist(playlist)) return std::nullopt;
  double total = 0;
  bool any = false;
  for (auto line : lines(playlist)) {
    if (!line.starts_with("#EXTINF:")) continue;
    line.remove_prefix(8);
    const std::string number(line.substr(0, line.find(',')));
    char* end = nullptr;
    const double seconds = std::strtod(number.c_str(), &end);
    if (end == number.c_str() || !std::isfinite(seconds) || seconds < 0) return std::nullopt;
    // Rounding waits for the total: three segments of 3.4 seconds give 10, not 9.
    total += seconds;
    any = true;
  }
  if (!any) return std::nullopt;
  return static_cast<std::int64_t>(std::llround(total));
}

// The result is a view into `playlist`, so the caller must copy it before changing or freeing that
// text.
std::optional<std::string_view> first_variant(std::string_view playlist) {
  if (!is_playlist(playlist)) return std::nullopt;
  bool variant_next = false;
  for (const auto line : lines(playlist)) {
    if (line.starts_with("#EXT-X-STREAM-INF")) {
      variant_next = true;
    } else if (variant_next && !line.empty() && !line.starts_with("#")) {
      return line;
    }
  }
  return std::nullopt;
}

}  // namespace orvanta::seminary
