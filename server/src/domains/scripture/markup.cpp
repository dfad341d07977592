#include "scripture/markup.hpp"

#include <array>
#include <cctype>
#include <optional>
#include <utility>

#include "core/markup_text.hpp"

namespace orvanta::scripture {
namespace {

// Marks where a removed element stood; it becomes a space only between two words.
constexpr char kGap = '\x01';

// Elements whose content is not verse text.
constexpr std::array<std::string_view, 4> kDroppedElements{"note", "title", "scripref", "rdg"};

// The tag that starts at `pos` (which holds '<'), and the index just past its '>'; nullopt when
// it is never closed.
std::optional<std::pair<markup::Tag, std::size_t>> tag_at(std::string_view raw, std::size_t pos) {
  const std::size_t close = raw.find('>', pos);
  if (close == std::string_view::npos) return std::nullopt;
  return std::pair{markup::read_tag(raw, pos, close), close + 1};
}

bool is_dropped(const std::string& name) {
  for (auto dropped : kDroppedElements)
    if (name == dropped) return true;
  return false;
}

// Index just past the element whose opening tag `open` ends at `pos`, counting nested elements
// of the same name.
std::size_t skip_element(std::string_view raw, const markup::Tag& open, std::size_t pos) {
  int depth = 1;
  while (depth > 0) {
    pos = raw.find('<', pos);
    if (pos == std::string_view::npos) return raw.size();
    const auto tag = tag_at(raw, pos);
    if (!tag) return raw.size();
    if (tag->first.name == open.name && !tag->first.self_closing) depth += tag->first.closing ? -1 : 1;
    pos = tag->second;
  }
  return pos;
}

bool is_word_byte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalnum(u) != 0;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string plain_verse_text(std::string_view raw) {
  std::string text;
  text.reserve(raw.size());
  for (std::size_t pos = 0; pos < raw.size();) {
    const char c = raw[pos];
    if (c == '<') {
      const auto tag = tag_at(raw, pos);
      if (!tag) break;  // an unterminated tag: the rest is markup, not text
      const auto& [found, end] = *tag;
      if (!found.closing && !found.self_closing && is_dropped(found.name)) {
        text += kGap;
        pos = skip_element(raw, found, end);
      } else {
        pos = end;
      }
    } else if (c == '&') {
      pos = markup::decode_entity(raw, pos, text);
    } else if (raw.substr(pos, 2) == "\xC2\xB6") {  // pilcrow: a paragraph sign, not text
      pos += 2;
    } else {
      text += c;
      ++pos;
    }
  }

  std::string out;
  out.reserve(text.size());
  bool pending_space = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (is_space(c)) {
      pending_space = true;
    } else if (c == kGap) {
      std::size_t next = i + 1;
      while (next < text.size() && text[next] == kGap) ++next;
      if (!out.empty() && is_word_byte(out.back()) && next < text.size() && is_word_byte(text[next]))
        pending_space = true;
    } else {
      if (pending_space && !out.empty()) out += ' ';
      pending_space = false;
      out += c;
    }
  }
  return out;
}

}  // namespace orvanta::scripture
