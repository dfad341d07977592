/*
 * Maps a request path to a stored file and its content type. serve_path tries a few spellings of
 * the path in the table, falls back to the entry document, and takes the type from the name that
 * matched.
 */
#include "serving.hpp"

#include <array>
#include <utility>

namespace orvanta::shell {
namespace {

// The array size is written out, so it must change along with the rows.
constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kTypes{{
    {".html", "text/html"},
    {".js", "text/javascript"},
    {".mjs", "text/javascript"},
    {".css", "text/css"},
    {".json", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".ico", "image/x-icon"},
    {".icns", "image/icns"},
    {".webp", "image/webp"},
    {".woff2", "font/woff2"},
    {".woff", "font/woff"},
    {".ttf", "font/ttf"},
    {".txt", "text/plain"},
}};

}  // namespace

std::string content_type_of(std::string_view path) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  // A dot before the last slash belongs to a directory: in "/v1.2/readme" the dot is at 3 and the
  // slash at 5, so there is no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return "application/octet-stream";
  const auto ext = path.substr(dot);
  for (const auto& [known, type] : kTypes)
    if (known == ext) return std::string(type);
  return "application/octet-stream";
}

ServedFile serve_path(const FileTable& table, std::string_view path, const DebugLog& log) {
  const std::string base(path);
  for (const std::string& candidate : {base, base + "/index.html", base + ".html"}) {
    // The type comes from the candidate: "/about" served from "/about.html" is text/html, while
    // "/about" itself has no extension.
    if (const auto* entry = table.find(candidate)) return {entry, content_type_of(candidate)};
  }
  if (log) log("Asset `" + base + "` not found; fallback to index.html");
  return {table.find("/index.html"), content_type_of("/index.html")};
}

}  // namespace orvanta::shell
