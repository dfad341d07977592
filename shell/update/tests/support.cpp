/*
 * Implements the helpers behind the update tests: scratch folders, shell commands, file access,
 * tar archives, minisign keys and signatures, and a local HTTPS server. The pieces build on each
 * other: publish_release packs an archive, signs it through the minisign command and writes a
 * manifest that points at the server. External tools go through run(), which throws when they
 * fail, so a broken setup stops the test early. The server is a Python child process owned by
 * HttpsServer, which learns its port through a pipe.
 */
#include "support.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "minisign.hpp"

namespace orvanta::update::test {

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "orvanta-update-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs the string's writable buffer, and the
  // final name is known only afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

std::string run(const std::string& command) {
  // Error output is merged in, so it appears both in the returned text and in the exception
  // message. The deleter closes the pipe if reading throws.
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen((command + " 2>&1").c_str(), "r"), &pclose);
  if (!pipe) throw std::runtime_error("cannot run: " + command);
  std::string output;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get())) output.append(buffer.data(), n);
  // The pipe has been read to its end by now, so the child cannot block on a full pipe. release()
  // hands over ownership so that pclose runs once and its status can be checked.
  const int status = pclose(pipe.release());
  if (status != 0) throw std::runtime_error("command failed: " + command + "\n" + output);
  return output;
}

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << content;
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

// The span does not own the bytes: the string must outlive it. A temporary is fine only within the
// same full expression.
std::span<const std::uint8_t> as_bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Writes the entries in the given order without checking paths or link targets, so tests can build
// hostile archives as well as good ones.
std::string make_tar_gz(const std::vector<TarEntry>& entries) {
  std::string out;
  std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(), &archive_write_free);
  archive_write_add_filter_gzip(writer.get());
  archive_write_set_format_pax_restricted(writer.get());
  archive_write_set_bytes_in_last_block(writer.get(), 1);  // no zero padding after the gzip stream
  // The callback has no captures, as a C function pointer requires, so the output string travels
  // through the user pointer. Returning the full size reports the block as consumed.
  archive_write_open(
      writer.get(), &out, nullptr,
      [](archive*, void* user, const void* data, size_t size) -> la_ssize_t {
        static_cast<std::string*>(user)->append(static_cast<const char*>(data), size);
        return static_cast<la_ssize_t>(size);
      },
      nullptr);
  for (const auto& item : entries) {
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), &archive_entry_free);
    archive_entry_set_pathname(entry.get(), item.path.c_str());
    archive_entry_set_perm(entry.get(), item.mode);
    switch (item.kind) {
      case TarEntry::Kind::file:
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        // The tar header comes before the content and records its length, so the size must be set
        // before the header is written.
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(item.data.size()));
        break;
      case TarEntry::Kind::directory:
        archive_entry_set_filetype(entry.get(), AE_IFDIR);
        break;
      case TarEntry::Kind::symlink:
        archive_entry_set_filetype(entry.get(), AE_IFLNK);
        archive_entry_set_symlink(entry.get(), item.data.c_str());
        break;
      case TarEntry::Kind::hardlink:
        // A hard link is a regular entry with a link target; its data field holds that target, so
        // no size is set.
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_hardlink(entry.get(), item.data.c_str());
        break;
      case TarEntry::Kind::fifo:
        archive_entry_set_filetype(entry.get(), AE_IFIFO);
        break;
    }
    archive_write_header(writer.get(), entry.get());
    // For links, data is the target and not content, so only plain files get a body.
    if (item.kind == TarEntry::Kind::file) archive_write_data(writer.get(), item.data.data(), item.data.size());
  }
  // Closing flushes the remaining blocks into out; it must happen before the return, not when the
  // writer is freed.
  archive_write_close(writer.get());
  return out;
}

std::string make_bundle_archive(const std::string& version, const std::string& platform,
                                const std::string& program_text) {
  // The version and platform are pasted into the JSON unescaped, so they must not contain quotes
  // or backslashes.
  return make_tar_gz({
      {"orvanta-desktop/", TarEntry::Kind::directory, "", 0755},
      {"orvanta-desktop/bundle.json", TarEntry::Kind::file,
       R"({"name":"orvanta-desktop","version":")" + version + R"(","platform":")" + platform + "\"}", 0644},
      {"orvanta-desktop/orvanta-desktop", TarEntry::Kind::file, program_text, 0755},
      {"orvanta-desktop/icons/", TarEntry::Kind::directory, "", 0755},
      {"orvanta-desktop/icons/32x32.png", TarEntry::Kind::file, "png", 0644},
  });
}

fs::path make_installed_bundle(const fs::path& folder, const std::string& version, const std::string& program_text) {
  const fs::path bundle = folder / "orvanta-desktop";
  write_file(bundle / "bundle.json",
             R"({"name":"orvanta-desktop","version":")" + version + R"(","platform":"linux-x86_64"})");
  write_file(bundle / "orvanta-desktop", program_text);
  // A newly written file has no execute permission, so it is added here.
  fs::permissions(bundle / "orvanta-desktop", fs::perms::owner_all, fs::perm_options::add);
  return bundle;
}

MinisignKeys make_minisign_keys(const fs::path& folder) {
  fs::create_directories(folder);
  MinisignKeys keys{folder / "minisign.pub", folder / "minisign.key", ""};
  // -W creates the key without a password, so neither this command nor later signing stops at a
  // prompt; -f overwrites existing files.
  run("minisign -G -W -f -p '" + keys.public_file.string() + "' -s '" + keys.secret_file.string() + "'");
  keys.public_base64 = encode_base64(as_bytes(read_file(keys.public_file)));
  return keys;
}

std::string minisign_sign(const MinisignKeys& keys, const fs::path& file, bool legacy,
                          const std::string& trusted_comment) {
  // The signature lands beside the signed file, and signing that file again replaces it.
  const fs::path signature = file.string() + ".minisig";
  run(std::string("minisign -S ") + (legacy ? "-l " : "") + "-s '" + keys.secret_file.string() + "' -m '" +
      file.string() + "' -x '" + signature.string() + "' -t '" + trusted_comment + "'");
  return encode_base64(as_bytes(read_file(signature)));
}

HttpsServer::HttpsServer(const fs::path& root) {
  certificate_ = keys_.path / "cert.pem";
  const fs::path key = keys_.path / "key.pem";
  run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
      key.string() + "' -out '" + certificate_.string() + "'");
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execlp("python3", "python3", ORVANTA_TEST_HTTPS_SERVER, root.c_str(), certificate_.c_str(), key.c_str(),
           static_cast<char*>(nullptr));
    // Reached only if exec fails. _exit skips the exit handlers and buffered output the child
    // inherited from the test process.
    _exit(127);
  }
  // The parent must drop its write end, or the read below would never see end of file if the child
  // dies.
  close(out[1]);
  std::string line;
  char c = 0;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  // The first line is taken as the port. If fork or exec failed, the line is empty, atoi gives 0
  // and the constructor throws.
  port_ = std::atoi(line.c_str());
  if (port_ <= 0) throw std::runtime_error("the test HTTPS server did not start");
}

HttpsServer::~HttpsServer() {
  // The guard matters: kill with -1 would signal every process the user may signal. waitpid then
  // reaps the child so that no zombie remains.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::string HttpsServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

void publish_release(const fs::path& www, const HttpsServer& server, const std::string& version,
                     const MinisignKeys& signer) {
  const std::string name = "orvanta-desktop-" + version + "-linux-x86_64.tar.gz";
  // The archive must be on disk before it is signed, and the signature must exist before the
  // manifest that embeds it. Version 1.0.4 gives orvanta-desktop-1.0.4-linux-x86_64.tar.gz at the
  // server root.
  write_file(www / name, make_bundle_archive(version, "linux-x86_64", "#!/bin/sh\necho " + version + "\n"));
  const std::string signature = minisign_sign(signer, www / name, false);
  write_file(www / "desktop/latest.json", R"({"version":")" + version +
                                              R"(","notes":"Mejoras","pub_date":"2026-12-16T10:00:00Z",)" +
                                              R"("platforms":{"linux-x86_64":{"url":")" + server.url("/" + name) +
                                              R"(","signature":")" + signature + R"("}}})");
}

}  // namespace orvanta::update::test
