// The installed program's folder ("bundle") and replacing it with a newer one.
//
// A bundle is a folder named "orvanta-desktop" holding the program of the same name, its resources and
// "bundle.json" ({"name", "version", "platform"}). A release archive holds exactly that folder. Installing
// unpacks it into a fresh folder beside the installed bundle, checks it, then swaps the two folders in one
// step; the replaced version stays beside it as "<bundle>.previous" until the new one has started once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvanta::update {

inline constexpr std::string_view kBundleName = "orvanta-desktop";
inline constexpr std::string_view kBundleMarker = "bundle.json";

struct BundleInfo {
  std::string name;
  std::string version;
  std::string platform;
};

// Reads and checks "bundle.json" of a bundle folder; throws UpdateError when it is missing or wrong.
BundleInfo read_bundle_info(const std::filesystem::path& bundle);

// The bundle the given program runs from, or nothing when it is not installed as a bundle (a build folder).
std::optional<std::filesystem::path> bundle_of_program(const std::filesystem::path& program);

class BundleInstaller {
 public:
  explicit BundleInstaller(std::filesystem::path bundle);

  // Replaces the bundle with the one in the archive, which must be `version` for `platform`; nothing to do
  // when that version is already installed.
  // Throws UpdateError; on any failure the installed bundle is as it was and nothing is left beside it.
  void install(std::span<const std::uint8_t> archive, std::string_view version, std::string_view platform) const;

  // Called once the program has started: the kept previous version is no longer needed.
  void forget_previous() const;

  const std::filesystem::path& bundle() const { return bundle_; }
  std::filesystem::path program() const { return bundle_ / kBundleName; }
  std::filesystem::path previous() const;

 private:
  std::filesystem::path bundle_;
};

}  // namespace orvanta::update
