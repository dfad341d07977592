#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Markup read as plain text: tags, character references and Markdown marks. Pure.
namespace orvanta::markup {

// A tag, from its "<" to its ">": "<name …>", "</name>" or "<name …/>".
struct Tag {
  std::string name;  // lower case: what follows "<" or "</" up to white space, "/" or ">"
  bool closing = false;
  bool self_closing = false;
};

// The tag written from text[open] ("<") to text[close] (its ">").
Tag read_tag(std::string_view text, std::size_t open, std::size_t close);

// Appends the character the reference at text[at] stands for and returns where reading goes on.
// A reference is a name ("&amp;", "&laquo;") or a code point, decimal ("&#233;") or hexadecimal
// ("&#xE9;"), ended by ";". Anything else starting with "&" (an unknown name, no ";", a number
// that is no character) is text: "&" is appended and reading goes on just after it.
std::size_t decode_entity(std::string_view text, std::size_t at, std::string& out);

// The text of content written as HTML or Markdown: tags, references and Markdown marks removed
// (links keep their text), scripts and styles left out, paragraphs separated by a blank line and
// the lines of one paragraph joined by a space.
std::string plain_text(std::string_view content);

}  // namespace orvanta::markup
