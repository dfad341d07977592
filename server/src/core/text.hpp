#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace orvanta {

// Characters (Unicode code points) of UTF-8 text: the unit every length limit counts in.
std::size_t character_count(std::string_view text);

// A space, tab or line break: what trimmed() removes.
bool is_space(char c);

// Without the spaces, tabs and line breaks at both ends.
std::string trimmed(std::string_view text);

}  // namespace orvanta
