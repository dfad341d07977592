#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Lesson content as the lesson search, the assistant and quiz generation read it: its plain text
// (markup::plain_text()) in passages and sentences. Pure.
namespace orvanta::seminary {

// Plain text cut into passages of about one paragraph (long ones at sentence ends, short ones
// joined), each at most kMaxPassageCharacters long: the units the lesson search finds.
inline constexpr std::size_t kMaxPassageCharacters = 900;
std::vector<std::string> passages(std::string_view plain);

// The sentences of plain text, trimmed, in order.
std::vector<std::string> sentences(std::string_view plain);

}  // namespace orvanta::seminary
