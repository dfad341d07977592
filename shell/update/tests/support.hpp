// Helpers shared by the update tests: scratch folders, archives, minisign keys made with the real CLI, and a
// loopback HTTPS server with a certificate made at test time.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace orvanta::update::test {

namespace fs = std::filesystem;

// The platform key the tests' releases are built for.
inline constexpr const char* kPlatform = "linux-x86_64";

struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  fs::path path;
};

// Runs a shell command; throws with its output when it fails; returns its standard output.
std::string run(const std::string& command);
std::string read_file(const fs::path& path);
void write_file(const fs::path& path, const std::string& content);
std::span<const std::uint8_t> as_bytes(const std::string& text);

struct TarEntry {
  enum class Kind { file, directory, symlink, hardlink, fifo };
  std::string path;
  Kind kind = Kind::file;
  std::string data;  // file content, or the link target
  unsigned mode = 0644;
};
std::string make_tar_gz(const std::vector<TarEntry>& entries);

// A complete release archive: "orvanta-desktop/" with bundle.json and an executable program script.
std::string make_bundle_archive(const std::string& version, const std::string& platform,
                                const std::string& program_text = "#!/bin/sh\nexit 0\n");

// An installed bundle of `version` in `folder`/orvanta-desktop; returns its path.
fs::path make_installed_bundle(const fs::path& folder, const std::string& version, const std::string& program_text);

struct MinisignKeys {
  fs::path public_file;
  fs::path secret_file;
  std::string public_base64;  // the form the build setting takes
};
MinisignKeys make_minisign_keys(const fs::path& folder);
// Signs with the minisign CLI and returns the base64 of the signature file (the manifest's form).
std::string minisign_sign(const MinisignKeys& keys, const fs::path& file, bool legacy,
                          const std::string& trusted_comment = "timestamp:1700000000\tfile:release.tar.gz");

// Serves the files of `root` over HTTPS on 127.0.0.1. A file "<name>.status" holding a number answers
// requests for "<name>" with that status and no body.
class HttpsServer {
 public:
  explicit HttpsServer(const fs::path& root);
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;
  std::string url(const std::string& path) const;
  const fs::path& ca_file() const { return certificate_; }

 private:
  TempDir keys_;
  fs::path certificate_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// Puts a release of `version` signed by `signer` on the server and points desktop/latest.json at it.
void publish_release(const fs::path& www, const HttpsServer& server, const std::string& version,
                     const MinisignKeys& signer);

}  // namespace orvanta::update::test
