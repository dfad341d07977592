#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace orvanta {

// Characters (Unicode code points) of UTF-8 text: the unit every length limit counts in.
std::size_t character_count(std::string_view text);

// The longest start of UTF-8 text that fits in `max_bytes` without cutting a character in two
// (PostgreSQL refuses text that ends inside one).
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);

// Appends one code point as UTF-8; a value past Unicode's last code point appends nothing.
void append_utf8(std::string& out, char32_t code);

// A space, tab or line break: what trimmed() removes.
bool is_space(char c);

// Without the spaces, tabs and line breaks at both ends.
std::string trimmed(std::string_view text);

}  // namespace orvanta
