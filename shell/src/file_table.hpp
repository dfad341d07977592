#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta::shell {

// One stored client file: its absolute path key and its brotli-compressed body.
struct FileEntry {
  std::string_view path;
  const unsigned char* body;
  std::size_t size;
};

struct FileTable {
  const FileEntry* entries;
  std::size_t count;

  const FileEntry* find(std::string_view path) const;
};

// The tables generated at build time: the client's build output and the application icons.
const FileTable& client_file_table();
const FileTable& icon_file_table();

// Decompresses a stored body; nullopt when the data is corrupt.
std::optional<std::string> decompress(const FileEntry& entry);

}  // namespace orvanta::shell
