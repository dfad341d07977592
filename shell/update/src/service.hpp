// The update service behind the shell's native commands: check for a newer release, then download,
// verify and install it. Both calls block (network, disk): the shell runs them on its worker pool.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "bundle.hpp"
#include "http.hpp"
#include "manifest.hpp"

namespace orvanta::update {

struct UpdateConfig {
  std::string manifest_url;     // empty: this build checks for nothing
  std::string public_key;       // base64 of a minisign public-key file
  std::string current_version;  // the running version
  std::string platform;         // "<os>-<arch>"
};

inline constexpr std::size_t kManifestLimit = 1 << 20;
inline constexpr std::size_t kArchiveLimit = std::size_t{1} << 30;

class UpdateService {
 public:
  // `installer` is empty when the program does not run from an installed bundle: it can check, not install.
  UpdateService(UpdateConfig config, std::shared_ptr<HttpClient> http, std::optional<BundleInstaller> installer);

  struct Offer {
    std::uint64_t id;  // the handle the client passes back to install this offer
    UpdateOffer offer;
  };

  // Nothing when no newer release is published; throws UpdateError on any failure.
  std::optional<Offer> check();

  // Installs an offer made by an earlier check; throws UpdateError and leaves the installation as it was.
  void download_and_install(std::uint64_t offer_id);

  const UpdateConfig& config() const { return config_; }

 private:
  UpdateConfig config_;
  std::shared_ptr<HttpClient> http_;
  std::optional<BundleInstaller> installer_;
  std::mutex offers_mutex_;
  std::map<std::uint64_t, UpdateOffer> offers_;
  std::uint64_t next_id_ = 1;
  std::mutex install_mutex_;  // one install at a time, whichever window asked
};

}  // namespace orvanta::update
