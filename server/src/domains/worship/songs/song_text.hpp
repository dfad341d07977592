#pragma once
#include <string>
#include <string_view>
#include <vector>

// The song text format's one rule the server applies: a song's lyric blocks, each projected as
// one slide. The client applies the same rule (the shared vectors say how).
namespace orvanta::worship {

// Cuts the text at every blank-line separator (a line break, any run of white space, another
// line break), trims each piece and drops the empty ones.
std::vector<std::string> split_lyric_blocks(std::string_view text);

}  // namespace orvanta::worship
