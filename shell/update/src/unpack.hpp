// Unpacking a release archive (tar.gz) into a folder, refusing anything that would land outside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace orvanta::update {

// Unpacks into `destination` (an existing, empty folder). Throws UpdateError on a damaged archive and on any
// entry that is absolute, climbs with "..", is a device or pipe, or is a link that points outside the folder.
// On error the folder may hold part of the archive; the caller discards it.
void unpack_tar_gz(std::span<const std::uint8_t> archive, const std::filesystem::path& destination);

}  // namespace orvanta::update
