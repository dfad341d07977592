#pragma once
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orvanta {

// Characters (Unicode code points) of UTF-8 text: the unit every length limit counts in.
std::size_t character_count(std::string_view text);

// The longest start of UTF-8 text that fits in `max_bytes` without cutting a character in two
// (PostgreSQL refuses text that ends inside one).
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);

// Appends one code point as UTF-8; a value past Unicode's last code point appends nothing.
void append_utf8(std::string& out, char32_t code);

// The code point starting at text[pos] and its length in bytes; an invalid or truncated
// sequence gives U+FFFD for its first byte.
std::pair<char32_t, std::size_t> decode_utf8(std::string_view text, std::size_t pos);

// A space, tab or line break: what trimmed() removes.
bool is_space(char c);

// The parts joined in one allocation: SQL put together from fixed and computed pieces (a chain of
// `+` on temporaries trips GCC 12's -Warray-bounds).
std::string concat(std::initializer_list<std::string_view> parts);

// Lower case with the accents kept ("ÉXODO" gives "éxodo"): ASCII, the Latin letters of
// Latin-1 and Latin Extended-A, Greek and Cyrillic capitals; everything else as it is.
std::string lower_case(std::string_view text);

// Without the spaces, tabs and line breaks at both ends.
std::string trimmed(std::string_view text);
// The trimmed text, or nothing when it is absent or blank (an optional field left empty).
std::optional<std::string> unless_blank(const std::optional<std::string>& text);

}  // namespace orvanta
