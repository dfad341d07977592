/*
 * Fills the database with demo records by running the modules' seeds over one shared context,
 * whose report lines are returned. The password comes from the caller or from a file in the data
 * folder, created on first need so that later runs get the same one.
 */
#include "app/seed.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "core/crypto.hpp"

namespace orvanta::app {
namespace {

// Created private: a file made readable first and restricted afterwards could be read in between.
void write_private_file(const std::filesystem::path& file, const std::string& text) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  // fchmod covers a file that already existed, whose mode open() leaves alone; a short write
  // counts as a failure too.
  bool written =
      fd >= 0 && ::fchmod(fd, 0600) == 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // Taken before close(), which may overwrite errno.
  const int error = errno;
  if (fd >= 0 && ::close(fd) != 0) written = false;
  if (!written) throw std::runtime_error("no se pudo guardar " + file.string() + ": " + std::strerror(error));
}

std::string kept_password(const std::filesystem::path& data_dir) {
  const auto file = data_dir / "demo-password";
  std::string password;
  if (std::ifstream in(file); in) std::getline(in, password);
  if (!password.empty()) return password;
  password = crypto::random_token(9);  // 12 URL-safe characters
  write_private_file(file, password + "\n");
  return password;
}

}  // namespace

std::vector<std::string> seed_demo(db::Database& db, const std::vector<Module>& modules, std::string demo_password,
                                   const std::filesystem::path& data_dir) {
  // A password passed in is used for this run but not written to the file.
  SeedContext context{db, demo_password.empty() ? kept_password(data_dir) : std::move(demo_password), {}};
  for (const auto& module : modules)
    if (module.seed) module.seed(context);
  return context.report;
}

}  // namespace orvanta::app
