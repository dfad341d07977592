/*
 * Keeps each key's bytes as one file under a root folder, written in two stages so a reader never
 * meets a half-written one. begin() creates a temporary file, write() appends to it, sync()
 * flushes and closes it, and commit() renames it to the path that path_of() derives from the key.
 * An Upload holds a reference to its Disk, so the Disk must outlive it. A failed create, write or
 * rename throws std::system_error, while a missing file is an ordinary answer when opening or
 * removing.
 */
#include "storage/disk.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <system_error>

#include "core/crypto.hpp"

namespace orvanta::storage {
namespace {

[[noreturn]] void fail(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

// Syncing a file does not cover its folder entry: without this, a power cut after commit() could
// lose the rename.
void sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fail("open " + folder.string());
  const int synced = ::fsync(fd);
  ::close(fd);
  if (synced != 0) fail("fsync " + folder.string());
}

}  // namespace

Disk::Disk(std::filesystem::path root) : root_(std::move(root)) {
  std::filesystem::create_directories(root_ / "tmp");
  std::filesystem::create_directories(root_ / "objects");
}

// A key whose hash starts with ab12 maps to objects/ab/12/ followed by the full hash.
std::filesystem::path Disk::path_of(std::string_view key) const {
  const std::string hash = crypto::sha256_hex(key);
  return root_ / "objects" / hash.substr(0, 2) / hash.substr(2, 2) / hash;
}

Disk::Upload::Upload(const Disk& disk, int fd, std::filesystem::path temp)
    : disk_(disk), fd_(fd), temp_(std::move(temp)) {}

Disk::Upload::~Upload() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temp_.c_str());
}

void Disk::Upload::write(std::string_view bytes) {
  if (fd_ < 0) throw std::logic_error("write after sync " + temp_.string());
  // The system may take fewer bytes than offered: if it takes 6 of 10, size_ grows by 6 and the
  // loop offers the last 4.
  while (!bytes.empty()) {
    const auto written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail("write " + temp_.string());
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    size_ += static_cast<std::uint64_t>(written);
  }
}

void Disk::Upload::sync() {
  if (fd_ < 0) return;
  if (::fsync(fd_) != 0) fail("fsync " + temp_.string());
  const int closed = ::close(fd_);
  // Cleared before the result is checked, so the destructor cannot close a descriptor number that
  // may already belong to another file.
  fd_ = -1;
  if (closed != 0) fail("close " + temp_.string());
}

void Disk::Upload::commit(std::string_view key) {
  sync();
  const auto target = disk_.path_of(key);
  std::filesystem::create_directories(target.parent_path());
  if (::rename(temp_.c_str(), target.c_str()) != 0) fail("rename " + temp_.string());
  committed_ = true;
  sync_folder(target.parent_path());
}

std::unique_ptr<Disk::Upload> Disk::begin() const {
  auto temp = root_ / "tmp" / crypto::random_id();
  // O_EXCL fails on an existing name, so two uploads never share a temporary file.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
  if (fd < 0) fail("create " + temp.string());
  return std::unique_ptr<Upload>(new Upload(*this, fd, std::move(temp)));
}

std::optional<Disk::Opened> Disk::open(std::string_view key) const {
  const auto path = path_of(key);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    fail("open " + path.string());
  }
  auto file = std::make_shared<const http::OpenFile>(fd);
  struct stat info {};
  // Asked of the descriptor, not the path, so the size belongs to the file opened even if the path
  // is removed meanwhile.
  if (::fstat(fd, &info) != 0) fail("stat " + path.string());
  return Opened{std::move(file), static_cast<std::uint64_t>(info.st_size)};
}

std::optional<std::string> Disk::read(std::string_view key, std::uint64_t max_bytes) const {
  const auto opened = open(key);
  if (!opened) return std::nullopt;
  if (opened->size > max_bytes)
    throw std::length_error("stored file of " + std::to_string(opened->size) + " bytes, more than " +
                            std::to_string(max_bytes));
  std::string bytes(opened->size, '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto got = ::pread(opened->file->fd(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail("read " + path_of(key).string());
    // End of file before the expected size means the file shrank after fstat; without the throw
    // the loop would never end.
    if (got == 0) throw std::runtime_error("stored file shorter than its size: " + path_of(key).string());
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

void Disk::remove(std::string_view key) const {
  const auto path = path_of(key);
  // A file already gone counts as removed, so a removal can be repeated.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) fail("unlink " + path.string());
}

void Disk::remove_stale_temporaries(std::chrono::seconds age) const {
  const auto limit = std::filesystem::file_time_type::clock::now() - age;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(root_ / "tmp", ec)) {
    std::error_code ignored;
    if (entry.last_write_time(ignored) < limit) std::filesystem::remove(entry.path(), ignored);
  }
}

}  // namespace orvanta::storage
