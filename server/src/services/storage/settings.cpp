/*
 * Builds the storage settings from the configuration and settles the secret that signs forms and
 * addresses. A configured secret wins; without one, a key is read from a file in the data
 * directory, or created there on the first start. `unbound_grace_ms` is not read here and keeps
 * its default.
 */
#include "storage/settings.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "core/crypto.hpp"

namespace orvanta::storage {
namespace {

std::string kept_secret(const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  std::string secret;  // one variable for both paths, returned in place
  // Created with its final permissions, and only once: two servers starting together agree.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    secret = crypto::random_token(32);
    const bool written = ::write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size());
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!written || !synced) throw std::system_error(errno, std::generic_category(), "storage secret " + file.string());
    return secret;
  }
  // An existing file means the key was made earlier, so it is read below; any other failure stops
  // the start.
  if (errno != EEXIST) throw std::system_error(errno, std::generic_category(), "storage secret " + file.string());
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  secret = std::move(text).str();
  // Line ends left by an editor are not part of the key. If nothing else is there, `npos + 1` is
  // 0, the whole text is erased and the length test refuses it.
  secret.erase(secret.find_last_not_of("\r\n") + 1);
  if (secret.size() < 16) throw ConfigError("La clave de almacenamiento en " + file.string() + " no es válida");
  return secret;
}

}  // namespace

StorageSettings read_storage_settings(const Settings& settings, const std::filesystem::path& data_dir) {
  StorageSettings out;
  out.dir = settings.text("ORVANTA_STORAGE_DIR", (data_dir / "storage").string());
  // Each default is the value `out` already holds, so the numeric defaults are written once, in
  // the struct.
  out.max_upload = settings.number("ORVANTA_STORAGE_MAX_UPLOAD", out.max_upload, 1, 1LL << 50);
  out.sweep_interval_ms =
      settings.number("ORVANTA_STORAGE_SWEEP_INTERVAL_MS", out.sweep_interval_ms, 1000, 7LL * 24 * 60 * 60 * 1000);
  out.upload_start_ms = settings.number("ORVANTA_STORAGE_UPLOAD_START_MS", out.upload_start_ms, 100, 600'000);
  out.upload_min_rate = settings.number("ORVANTA_STORAGE_UPLOAD_MIN_RATE", out.upload_min_rate, 0, 1LL << 40);
  out.uploads_per_address = settings.number("ORVANTA_STORAGE_UPLOADS_PER_ADDRESS", out.uploads_per_address, 1, 1000);
  out.secret = settings.text("ORVANTA_STORAGE_SECRET", "");
  if (!out.secret.empty() && out.secret.size() < 16)
    throw ConfigError("ORVANTA_STORAGE_SECRET debe tener al menos 16 caracteres");
  if (out.secret.empty()) out.secret = kept_secret(data_dir / "storage-secret");
  return out;
}

}  // namespace orvanta::storage
