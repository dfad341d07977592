/*
 * Writes lines to standard output or error, adding the newline and flushing each time.
 */
#include "core/log.hpp"

#include <cstdio>
#include <mutex>
#include <string>

namespace orvanta::log {
namespace {
// One lock for both streams, since they may end in the same terminal.
std::mutex output_mutex;

void write(std::FILE* stream, std::string_view text) {
  std::string buffer(text);
  buffer.push_back('\n');
  std::lock_guard lock(output_mutex);
  std::fwrite(buffer.data(), 1, buffer.size(), stream);
  std::fflush(stream);
}
}  // namespace

void line(std::string_view text) { write(stdout, text); }
void error(std::string_view text) { write(stderr, text); }

}  // namespace orvanta::log
