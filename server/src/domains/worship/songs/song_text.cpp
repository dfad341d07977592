#include "worship/songs/song_text.hpp"

namespace orvanta::worship {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\r\f\v";

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

// Where the separator that starts at the line break `at` ends (just past its closing line
// break), or npos when only white space without another line break follows.
std::size_t separator_end(std::string_view text, std::size_t at) {
  std::size_t last_break = std::string_view::npos;
  for (std::size_t i = at + 1; i < text.size() && kWhiteSpace.find(text[i]) != std::string_view::npos; ++i)
    if (text[i] == '\n') last_break = i;
  return last_break == std::string_view::npos ? std::string_view::npos : last_break + 1;
}

}  // namespace

std::vector<std::string> split_lyric_blocks(std::string_view text) {
  std::vector<std::string> blocks;
  const auto keep = [&](std::string_view piece) {
    if (const auto block = trim(piece); !block.empty()) blocks.emplace_back(block);
  };
  std::size_t start = 0;
  for (std::size_t at = text.find('\n'); at != std::string_view::npos;) {
    const auto end = separator_end(text, at);
    if (end == std::string_view::npos) {
      at = text.find('\n', at + 1);
      continue;
    }
    keep(text.substr(start, at - start));
    start = end;
    at = text.find('\n', end);
  }
  keep(text.substr(start));
  return blocks;
}

}  // namespace orvanta::worship
