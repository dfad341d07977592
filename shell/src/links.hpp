#pragma once
#include <string_view>

namespace orvanta::shell {

// Only web, mail and telephone links go to the system's handler; anything else (file:, custom schemes,
// javascript:) could start programs or read local files.
bool is_openable_link(std::string_view url);

}  // namespace orvanta::shell
