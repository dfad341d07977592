/*
 * Maps request paths to files of the client folder and recognizes page paths that must be logged
 * by pattern. resolve_static() normalizes the path, checks that it stays inside the folder, and
 * then chooses the file, the entry document or nothing; content_type_for() labels the choice from
 * its extension. secret_page_pattern() is independent of this and compares text segments without
 * touching the disk.
 */
#include "http/static_files.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace orvanta::http {
namespace {

// Keep the array size equal to the number of entries. A larger size would add empty pairs at the
// end, and a file without extension would match one and get an empty content type.
constexpr std::array<std::pair<std::string_view, std::string_view>, 25> kTypes{{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".map", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".ico", "image/x-icon"},
    {".webp", "image/webp"},
    {".woff2", "font/woff2"},
    {".woff", "font/woff"},
    {".ttf", "font/ttf"},
    {".txt", "text/plain; charset=utf-8"},
    {".pdf", "application/pdf"},
    {".gif", "image/gif"},
    {".mp4", "video/mp4"},
    {".webm", "video/webm"},
    {".m3u8", "application/vnd.apple.mpegurl"},
    {".ts", "video/mp2t"},
    {".m4s", "video/iso.segment"},
    {".mp3", "audio/mpeg"},
    {".m4a", "audio/mp4"},
}};

// Compares whole path components, not characters: with root "/srv/app", the candidate
// "/srv/app2/x" is outside although its text starts with the root's.
bool is_inside(const std::filesystem::path& root, const std::filesystem::path& candidate) {
  auto [root_end, ignored] = std::mismatch(root.begin(), root.end(), candidate.begin(), candidate.end());
  return root_end == root.end();
}

// Unlike the router's split, this drops empty segments, so "/reset//abc/" and "/reset/abc" match
// the same patterns, and a {name} segment never meets an empty one.
std::vector<std::string_view> segments(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    if (path.front() == '/') {
      path.remove_prefix(1);
      continue;
    }
    const auto end = std::min(path.find('/'), path.size());
    parts.push_back(path.substr(0, end));
    path.remove_prefix(end);
  }
  return parts;
}

bool matches(std::string_view pattern, std::string_view path) {
  const auto wanted = segments(pattern);
  const auto given = segments(path);
  if (wanted.size() != given.size()) return false;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const bool parameter = wanted[i].starts_with('{') && wanted[i].ends_with('}');
    if (!parameter && wanted[i] != given[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> secret_page_pattern(const std::vector<std::string>& patterns, std::string_view path) {
  for (const auto& pattern : patterns)
    if (matches(pattern, path)) return pattern;
  return std::nullopt;
}

// Only the last extension counts, in lower case: "Logo.PNG" is image/png and "app.js.map" is
// application/json.
std::string content_type_for(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& [known, type] : kTypes)
    if (known == ext) return std::string(type);
  return "application/octet-stream";
}

std::optional<StaticFile> resolve_static(const std::filesystem::path& root, std::string_view request_path) {
  std::error_code ec;
  const auto base = std::filesystem::weakly_canonical(root, ec);
  if (ec) return std::nullopt;

  // Leading slashes have to go before the join: appending an absolute path with "/" would replace
  // `base` altogether. Normalizing then folds "..", so "../x" lands beside the folder and
  // is_inside() refuses it.
  std::string relative(request_path);
  while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
  const auto candidate = (base / relative).lexically_normal();
  if (!is_inside(base, candidate)) return std::nullopt;

  if (!relative.empty() && std::filesystem::is_regular_file(candidate, ec)) {
    const bool hashed = relative.rfind("assets/", 0) == 0;
    return StaticFile{candidate, content_type_for(candidate), hashed};
  }
  // A missing build asset is a broken reference, not a client route: answering the entry
  // document would hand HTML to a script or style loader.
  if (relative.rfind("assets/", 0) == 0 && candidate.has_extension()) return std::nullopt;
  // Reached for "/", for directories and for names that do not exist. The entry document keeps its
  // name from build to build, so it is not marked immutable.
  const auto entry = base / "index.html";
  if (!std::filesystem::is_regular_file(entry, ec)) return std::nullopt;
  return StaticFile{entry, content_type_for(entry), false};
}

}  // namespace orvanta::http
