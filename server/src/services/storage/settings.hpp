#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/settings.hpp"

namespace orvanta::storage {

struct StorageSettings {
  std::filesystem::path dir;                              // ORVANTA_STORAGE_DIR; default: <data>/storage
  std::string secret;                                     // signs upload forms and download addresses
  std::int64_t max_upload = 5LL * 1024 * 1024 * 1024;     // ORVANTA_STORAGE_MAX_UPLOAD: no form allows more
  std::int64_t sweep_interval_ms = 15LL * 60 * 1000;      // ORVANTA_STORAGE_SWEEP_INTERVAL_MS
  std::int64_t unbound_grace_ms = 24LL * 60 * 60 * 1000;  // an upload no record took is kept this long
  // An upload's signed fields and the start of its file arrive within this time …
  std::int64_t upload_start_ms = 10'000;  // ORVANTA_STORAGE_UPLOAD_START_MS
  // … and from then on its file keeps up this many bytes per second on average, past the same time.
  std::int64_t upload_min_rate = 16 * 1024;  // ORVANTA_STORAGE_UPLOAD_MIN_RATE
  std::int64_t uploads_per_address = 4;      // ORVANTA_STORAGE_UPLOADS_PER_ADDRESS: uploads in flight at once
};

// ORVANTA_STORAGE_SECRET, else the key generated once into <data>/storage-secret (0600), so
// a restart keeps every issued address working and no key is written in the source.
StorageSettings read_storage_settings(const Settings& settings, const std::filesystem::path& data_dir);

}  // namespace orvanta::storage
