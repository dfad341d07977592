#include "core/log.hpp"

#include <cstdio>
#include <mutex>
#include <string>

namespace orvanta::log {
namespace {
std::mutex output_mutex;

void write(std::FILE* stream, std::string_view text) {
  std::string buffer(text);
  buffer.push_back('\n');
  std::lock_guard lock(output_mutex);
  std::fwrite(buffer.data(), 1, buffer.size(), stream);
}
}  // namespace

// A write per line cost a busy server a system call per request (the access log).
void line(std::string_view text) { write(stdout, text); }

void error(std::string_view text) {
  flush();  // what was logged before comes first
  write(stderr, text);
  std::fflush(stderr);
}

void flush() {
  std::lock_guard lock(output_mutex);
  std::fflush(stdout);
}

}  // namespace orvanta::log
