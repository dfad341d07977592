#include "core/markup_text.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "core/text.hpp"

namespace orvanta::markup {
namespace {

// The named references of the texts read here: HTML's own and the typographic ones Spanish
// writing uses. A no-break space reads as a plain one.
constexpr std::array<std::pair<std::string_view, char32_t>, 9> kNamed{{{"amp", U'&'},
                                                                       {"lt", U'<'},
                                                                       {"gt", U'>'},
                                                                       {"quot", U'"'},
                                                                       {"apos", U'\''},
                                                                       {"nbsp", U' '},
                                                                       {"laquo", U'\u00AB'},
                                                                       {"raquo", U'\u00BB'},
                                                                       {"mdash", U'\u2014'}}};

bool is_ascii_letter_or_digit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The value of a digit in base 10 or 16; -1 for a character that is none.
int digit_value(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The character a reference's name ("amp", "#233", "#xE9") stands for; none for a name not known
// here and for a number that is no character (0, a surrogate, past U+10FFFF).
std::optional<char32_t> referenced(std::string_view name) {
  for (const auto& [entity, code] : kNamed)
    if (name == entity) return code;
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const int base = hex ? 16 : 10;
  const auto digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return std::nullopt;
  char32_t code = 0;
  for (const char c : digits) {
    const int digit = digit_value(c, base);
    if (digit < 0) return std::nullopt;
    code = code * static_cast<char32_t>(base) + static_cast<char32_t>(digit);
    if (code > 0x10FFFF) return std::nullopt;  // checked at each digit, so it never overflows
  }
  if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return code;
}

// Elements whose text is not part of the reading.
constexpr std::array<std::string_view, 2> kSkippedElements{"script", "style"};
// Elements that end a paragraph.
constexpr std::array<std::string_view, 14> kBlockElements{"p",  "div", "h1", "h2", "h3",         "h4", "h5",
                                                          "h6", "li",  "ul", "ol", "blockquote", "tr", "section"};

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Markdown marks at the start of a line (headings, quotes, list bullets) and emphasis around
// words; links keep their text.
std::string without_markdown(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && (line[start] == '#' || line[start] == '>' || line[start] == ' ')) ++start;
  if (start + 1 < line.size() && (line[start] == '-' || line[start] == '*' || line[start] == '+') &&
      line[start + 1] == ' ')
    start += 2;
  std::string out;
  for (std::size_t i = start; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '*' || c == '_' || c == '`') continue;
    if (c == '[') {
      const auto close = line.find("](", i);
      const auto paren = close == std::string_view::npos ? close : line.find(')', close);
      if (paren != std::string_view::npos) {
        out += line.substr(i + 1, close - i - 1);
        i = paren;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace

Tag read_tag(std::string_view text, std::size_t open, std::size_t close) {
  Tag tag;
  std::size_t i = open + 1;
  if (i < close && text[i] == '/') {
    tag.closing = true;
    ++i;
  }
  std::size_t end = i;
  while (end < close && !is_space(text[end]) && text[end] != '/') ++end;
  tag.name = text.substr(i, end - i);
  for (char& c : tag.name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  tag.self_closing = close > open + 1 && text[close - 1] == '/';
  return tag;
}

std::size_t decode_entity(std::string_view text, std::size_t at, std::string& out) {
  // The name: letters and digits, after a "#" for a number.
  std::size_t end = at + 1;
  if (end < text.size() && text[end] == '#') ++end;
  while (end < text.size() && is_ascii_letter_or_digit(text[end])) ++end;
  if (end < text.size() && text[end] == ';') {
    if (const auto code = referenced(text.substr(at + 1, end - at - 1))) {
      append_utf8(out, *code);
      return end + 1;
    }
  }
  out += '&';
  return at + 1;
}

std::string plain_text(std::string_view content) {
  std::string text;
  std::string skipping;  // the element whose content is left out
  std::size_t close = content.find('>');
  for (std::size_t i = 0; i < content.size();) {
    const char c = content[i];
    // A tag starts with a letter, "/" or "!" after "<" and ends at ">"; any other "<" is text.
    const char next = i + 1 < content.size() ? content[i + 1] : ' ';
    // The next ">" is looked up once per ">", not once per "<": text full of "<" stays linear.
    if (c == '<' && close != std::string_view::npos && close < i) close = content.find('>', i);
    const auto end = c == '<' && (is_letter(next) || next == '/' || next == '!') ? close : std::string_view::npos;
    if (end != std::string_view::npos) {
      const Tag tag = read_tag(content, i, end);
      if (std::ranges::find(kSkippedElements, tag.name) != kSkippedElements.end())
        skipping = tag.closing ? "" : tag.name;
      else if (tag.name == "br")
        text += '\n';
      else if (std::ranges::find(kBlockElements, tag.name) != kBlockElements.end())
        text += "\n\n";
      i = end + 1;
      continue;
    }
    if (!skipping.empty()) {
      ++i;
      continue;
    }
    if (c == '&') {
      i = decode_entity(content, i, text);
      continue;
    }
    text += c;
    ++i;
  }
  // Lines without their Markdown marks; runs of blank lines become one paragraph break.
  std::string plain;
  std::size_t blank_lines = 0;
  for (std::size_t start = 0; start <= text.size();) {
    const auto end = std::min(text.find('\n', start), text.size());
    const std::string line = trimmed(without_markdown(trimmed(text.substr(start, end - start))));
    if (line.empty() || line.find_first_not_of("-=*_") == std::string::npos) {
      ++blank_lines;
    } else {
      if (!plain.empty()) plain += blank_lines > 0 ? "\n\n" : " ";
      plain += line;
      blank_lines = 0;
    }
    start = end + 1;
  }
  return plain;
}

}  // namespace orvanta::markup
