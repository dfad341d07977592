#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "http/message.hpp"

namespace orvanta::storage {

// The default backend: files under one folder (a shared mount when several servers run). A
// key's file lives at objects/<2 hex>/<2 hex>/<hash of the key>, so no folder grows huge and
// no key can name a path outside. Writes go to tmp/ first, are synced, then renamed into place.
class Disk {
 public:
  explicit Disk(std::filesystem::path root);

  // A file being written; removed unless committed.
  class Upload {
   public:
    Upload(const Upload&) = delete;
    Upload& operator=(const Upload&) = delete;
    ~Upload();
    void write(std::string_view bytes);
    std::uint64_t size() const { return size_; }
    // Syncs the data to the disk and closes the file: the slow part of storing, kept out of
    // any transaction. Nothing may be written after.
    void sync();
    // Moves the file under `key` (syncing it first if sync() was not called, and the folder after).
    void commit(std::string_view key);

   private:
    friend class Disk;
    Upload(const Disk& disk, int fd, std::filesystem::path temp);
    const Disk& disk_;
    int fd_;  // -1 once synced and closed
    std::filesystem::path temp_;
    std::uint64_t size_ = 0;
    bool committed_ = false;
  };

  std::unique_ptr<Upload> begin() const;
  // The file of `key` opened for reading, with its size; nullopt when it is not there.
  struct Opened {
    std::shared_ptr<const http::OpenFile> file;
    std::uint64_t size = 0;
  };
  std::optional<Opened> open(std::string_view key) const;
  // The whole file of `key`; nullopt when it is not there. Throws std::length_error for a file
  // larger than `max_bytes` instead of reading it.
  std::optional<std::string> read(std::string_view key, std::uint64_t max_bytes) const;
  void remove(std::string_view key) const;
  // Removes temporary files older than `age` (left by a crash).
  void remove_stale_temporaries(std::chrono::seconds age) const;
  std::filesystem::path path_of(std::string_view key) const;

 private:
  std::filesystem::path root_;
};

}  // namespace orvanta::storage
