/*
 * Asks Linux for the running executable's path through the /proc/self/exe link, turning a failed
 * read into UpdateError.
 */
#include "running_program.hpp"

#include "error.hpp"

namespace orvanta::update {

std::filesystem::path running_program() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw UpdateError("No se pudo saber dónde está el programa: " + error.message());
  return path;
}

}  // namespace orvanta::update
