#include "scripture/markup.hpp"

#include <array>
#include <cctype>
#include <charconv>

#include "core/text.hpp"

namespace orvanta::scripture {
namespace {

// Marks where a removed element stood; it becomes a space only between two words.
constexpr char kGap = '\x01';

// Elements whose content is not verse text.
constexpr std::array<std::string_view, 4> kDroppedElements{"note", "title", "scripref", "rdg"};

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct Tag {
  std::string name;  // lower case
  bool closing = false;
  bool self_closing = false;
  std::size_t end = 0;  // index just past '>'
};

// Reads the tag starting at `pos` (which holds '<'); nullopt-like: end == 0 when unterminated.
Tag read_tag(std::string_view raw, std::size_t pos) {
  Tag tag;
  const std::size_t close = raw.find('>', pos);
  if (close == std::string_view::npos) return tag;
  std::size_t i = pos + 1;
  if (i < close && raw[i] == '/') {
    tag.closing = true;
    ++i;
  }
  std::size_t name_end = i;
  while (name_end < close && raw[name_end] != ' ' && raw[name_end] != '/' && raw[name_end] != '\t' &&
         raw[name_end] != '\n')
    ++name_end;
  tag.name = lower(raw.substr(i, name_end - i));
  tag.self_closing = close > pos && raw[close - 1] == '/';
  tag.end = close + 1;
  return tag;
}

bool is_dropped(const std::string& name) {
  for (auto dropped : kDroppedElements)
    if (name == dropped) return true;
  return false;
}

// Index just past the element that opens at `tag`, counting nested elements of the same name.
std::size_t skip_element(std::string_view raw, const Tag& open) {
  int depth = 1;
  std::size_t pos = open.end;
  while (depth > 0) {
    pos = raw.find('<', pos);
    if (pos == std::string_view::npos) return raw.size();
    const Tag tag = read_tag(raw, pos);
    if (tag.end == 0) return raw.size();
    if (tag.name == open.name && !tag.self_closing) depth += tag.closing ? -1 : 1;
    pos = tag.end;
  }
  return pos;
}

// Decodes the entity at `pos` (which holds '&'); returns the index past it, or pos when it is
// not an entity (the '&' is then kept as text).
std::size_t decode_entity(std::string_view raw, std::size_t pos, std::string& out) {
  const std::size_t semi = raw.find(';', pos);
  if (semi == std::string_view::npos || semi - pos > 10) return pos;
  const std::string_view name = raw.substr(pos + 1, semi - pos - 1);
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kNamed{
      {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}}};
  for (const auto& [entity, text] : kNamed) {
    if (name == entity) {
      out += text;
      return semi + 1;
    }
  }
  if (name.size() > 1 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    unsigned long code = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    if (ec == std::errc{} && end == digits.data() + digits.size() && code > 0) {
      if (code < 0x110000) append_utf8(out, static_cast<char32_t>(code));  // past Unicode: dropped
      return semi + 1;
    }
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
      const Tag tag = read_tag(raw, pos);
      if (tag.end == 0) break;  // an unterminated tag: the rest is markup, not text
      if (!tag.closing && !tag.self_closing && is_dropped(tag.name)) {
        text += kGap;
        pos = skip_element(raw, tag);
      } else {
        pos = tag.end;
      }
    } else if (c == '&') {
      const std::size_t next = decode_entity(raw, pos, text);
      if (next == pos) {
        text += c;
        ++pos;
      } else {
        pos = next;
      }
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
