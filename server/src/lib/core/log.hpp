#pragma once
#include <string_view>

namespace orvanta::log {

// One line on standard output, whole even when threads write at once. Never pass secrets.
// Lines are buffered: whoever runs a loop calls flush() every few milliseconds, and the
// buffer also goes out when full, before an error and at exit.
void line(std::string_view text);
// One line on standard error, at once.
void error(std::string_view text);
// Writes out the buffered lines.
void flush();

}  // namespace orvanta::log
