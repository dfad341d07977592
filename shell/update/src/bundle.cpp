#include "bundle.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "error.hpp"
#include "unpack.hpp"

namespace orvanta::update {
namespace fs = std::filesystem;
namespace {

// Exchanges two folders atomically, so there is no moment without an installed bundle. Falls back to two
// renames where the file system cannot exchange.
void exchange(const fs::path& a, const fs::path& b) {
  if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return;
  if (errno != EINVAL && errno != ENOSYS)
    throw UpdateError("No se pudo intercambiar " + a.string() + " y " + b.string() + ": " + std::strerror(errno));
  const fs::path parked = b.string() + ".swap";
  std::error_code error;
  fs::rename(b, parked, error);
  if (error) throw UpdateError("No se pudo apartar " + b.string() + ": " + error.message());
  fs::rename(a, b, error);
  if (error) {
    fs::rename(parked, b);
    throw UpdateError("No se pudo colocar " + b.string() + ": " + error.message());
  }
  fs::rename(parked, a);
}

// A unique empty folder beside the bundle: same file system, so the final swap is a rename.
fs::path make_staging(const fs::path& bundle) {
  std::string pattern = (bundle.parent_path() / ("." + bundle.filename().string() + ".update-XXXXXX")).string();
  if (!mkdtemp(pattern.data()))
    throw UpdateError("No se pudo crear la carpeta de la actualización junto a " + bundle.string() + ": " +
                      std::strerror(errno));
  return pattern;
}

}  // namespace

BundleInfo read_bundle_info(const fs::path& bundle) {
  std::ifstream file(bundle / kBundleMarker);
  if (!file) throw UpdateError("La carpeta " + bundle.string() + " no es una instalación de Orvanta");
  std::stringstream text;
  text << file.rdbuf();
  const auto json = nlohmann::json::parse(text.str(), nullptr, false);
  BundleInfo info;
  if (json.is_object() && json.value("name", "").size() && json.value("version", "").size() &&
      json.value("platform", "").size())
    info = BundleInfo{json["name"], json["version"], json["platform"]};
  if (info.name != kBundleName) throw UpdateError("El archivo " + std::string(kBundleMarker) + " no es válido");
  return info;
}

std::optional<fs::path> bundle_of_program(const fs::path& program) {
  const fs::path folder = program.parent_path();
  if (program.filename() != kBundleName) return std::nullopt;
  std::error_code error;
  if (!fs::is_regular_file(folder / kBundleMarker, error)) return std::nullopt;
  return folder;
}

BundleInstaller::BundleInstaller(fs::path bundle) : bundle_(std::move(bundle)) {}

fs::path BundleInstaller::previous() const { return bundle_.string() + ".previous"; }

void BundleInstaller::install(std::span<const std::uint8_t> archive, std::string_view version,
                              std::string_view platform) const {
  // Only ever replace a real installation. A second window that accepted the same offer finds it installed:
  // installing it again would push the version it replaced out of the kept copy.
  if (read_bundle_info(bundle_).version == version) return;
  const fs::path staging = make_staging(bundle_);
  try {
    unpack_tar_gz(archive, staging);
    const fs::path fresh = staging / kBundleName;
    const BundleInfo info = read_bundle_info(fresh);
    if (info.version != version)
      throw UpdateError("El archivo contiene la versión " + info.version + " en lugar de " + std::string(version));
    if (info.platform != platform)
      throw UpdateError("El archivo es para la plataforma " + info.platform + ", no para " + std::string(platform));
    const fs::path program = fresh / kBundleName;
    if (!fs::is_regular_file(fs::symlink_status(program)) || access(program.c_str(), X_OK) != 0)
      throw UpdateError("El archivo no contiene el programa ejecutable " + std::string(kBundleName));

    // An older kept version has served its purpose once a newer install starts.
    fs::remove_all(previous());
    exchange(fresh, bundle_);
    std::error_code error;
    fs::rename(fresh, previous(), error);
    if (error) {
      exchange(fresh, bundle_);
      throw UpdateError("No se pudo conservar la versión anterior: " + error.message());
    }
    fs::remove_all(staging);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    throw;
  }
}

void BundleInstaller::forget_previous() const {
  std::error_code ignored;
  fs::remove_all(previous(), ignored);
}

}  // namespace orvanta::update
