#pragma once
#include <string_view>

namespace orvanta::log {

// One line on standard output, whole even when threads write at once. Never pass secrets.
void line(std::string_view text);
// One line on standard error.
void error(std::string_view text);

}  // namespace orvanta::log
