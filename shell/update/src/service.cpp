/*
 * Checks a manifest for a newer release and installs one that was offered. check stores each offer
 * under a fresh number, and download_and_install looks that number up, fetches the archive,
 * verifies its signature and only then passes the bytes to the installer. One mutex covers the
 * stored offers, the other serialises installs.
 */
#include "service.hpp"

#include "error.hpp"
#include "minisign.hpp"

namespace orvanta::update {

UpdateService::UpdateService(UpdateConfig config, std::shared_ptr<HttpClient> http,
                             std::optional<BundleInstaller> installer)
    : config_(std::move(config)), http_(std::move(http)), installer_(std::move(installer)) {}

std::optional<UpdateService::Offer> UpdateService::check() {
  if (config_.manifest_url.empty()) return std::nullopt;
  auto offer =
      offer_from_response(http_->get(config_.manifest_url, kManifestLimit), config_.current_version, config_.platform);
  if (!offer) return std::nullopt;
  // Locked only after the request has finished, so a slow server does not hold up lookups of
  // earlier offers.
  std::lock_guard lock(offers_mutex_);
  const std::uint64_t id = next_id_++;
  offers_.emplace(id, *offer);
  return Offer{id, std::move(*offer)};
}

void UpdateService::download_and_install(std::uint64_t offer_id) {
  UpdateOffer offer;
  {
    std::lock_guard lock(offers_mutex_);
    auto it = offers_.find(offer_id);
    if (it == offers_.end()) throw UpdateError("No hay una actualización ofrecida con ese identificador");
    // Copied out so the lock ends before the long download.
    offer = it->second;
  }
  if (!installer_) throw UpdateError("Esta copia del programa no está instalada y no puede actualizarse");
  std::lock_guard lock(install_mutex_);

  const HttpResponse download = http_->get(offer.entry.url, kArchiveLimit);
  if (download.status < 200 || download.status > 299)
    throw UpdateError("La descarga de la actualización respondió con el estado " + std::to_string(download.status));
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(download.body.data()),
                                            download.body.size());

  // Runs before install because it throws on a mismatch, which keeps unverified bytes from being
  // unpacked.
  verify_signature(decode_public_key(config_.public_key), decode_signature(offer.entry.signature), bytes);
  try {
    installer_->install(bytes, offer.version, config_.platform);
  } catch (const std::filesystem::filesystem_error& error) {
    throw UpdateError(std::string("No se pudo instalar la actualización: ") + error.what());
  }
}

}  // namespace orvanta::update
