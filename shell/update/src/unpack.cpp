/*
 * Extracts a gzip-compressed tar held in memory, with one libarchive handle reading entries and
 * another writing them to disk. For each entry the path is cleaned and joined to the real
 * destination, links and types are vetted, and the header is rewritten before it and its data
 * reach the writer. Symbolic links are checked twice: by their text before creation, and by
 * resolution once the writer has closed. A refusal or an error throws midway, leaving what was
 * already written.
 */
#include "unpack.hpp"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "error.hpp"

namespace orvanta::update {
namespace fs = std::filesystem;
namespace {

using Reader = std::unique_ptr<archive, decltype(&archive_read_free)>;
using Writer = std::unique_ptr<archive, decltype(&archive_write_free)>;

[[noreturn]] void refuse(const std::string& entry, const char* why) {
  throw UpdateError("El archivo de actualización contiene una entrada no permitida (" + entry + "): " + why);
}

// A path inside the archive, made relative and checked: no root, no "..".
fs::path safe_relative(const std::string& name) {
  const fs::path path(name);
  if (name.empty()) refuse(name, "nombre vacío");
  // Joining an absolute path to the root with `/` would drop the root entirely.
  if (path.has_root_path()) refuse(name, "ruta absoluta");
  fs::path clean;
  for (const auto& part : path) {
    if (part == "..") refuse(name, "sale de la carpeta");
    // Iterating a path gives an empty last part after a trailing slash, so "./a/b/" becomes "a/b".
    if (part.empty() || part == ".") continue;
    clean /= part;
  }
  return clean;  // empty for the folder itself ("./")
}

// libarchive may fail without setting a message.
std::string error_of(archive* a) {
  const char* text = archive_error_string(a);
  return text ? text : "error desconocido";
}

// Compares whole components, not characters: "/r/ab" is not within "/r/a", though the text starts
// the same. The root counts as within itself.
bool is_within(const fs::path& root, const fs::path& path) {
  auto [root_end, _] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return root_end == root.end();
}

}  // namespace

void unpack_tar_gz(std::span<const std::uint8_t> data, const fs::path& destination) {
  // Work on the real path so that link checks compare like with like.
  const fs::path root = fs::canonical(destination);

  Reader in(archive_read_new(), &archive_read_free);
  archive_read_support_filter_gzip(in.get());
  archive_read_support_format_tar(in.get());
  if (archive_read_open_memory(in.get(), data.data(), data.size()) != ARCHIVE_OK)
    throw UpdateError("El archivo de actualización no es un tar.gz: " + error_of(in.get()));

  Writer out(archive_write_disk_new(), &archive_write_free);
  // Besides our own checks, let libarchive refuse writing through links and over "..".
  archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT);

  std::vector<fs::path> links;
  archive_entry* entry = nullptr;
  while (true) {
    const int status = archive_read_next_header(in.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    // Warnings count as damage too, since any status but ARCHIVE_OK ends the unpacking here.
    if (status != ARCHIVE_OK) throw UpdateError("El archivo de actualización está dañado: " + error_of(in.get()));

    // Copied now, because the entry's path is overwritten below and messages should show the
    // archived name.
    const std::string name = archive_entry_pathname(entry) ? archive_entry_pathname(entry) : "";
    const fs::path relative = safe_relative(name);
    const auto type = archive_entry_filetype(entry);
    if (relative.empty()) {
      if (type == AE_IFDIR && !archive_entry_hardlink(entry)) continue;  // "./" names the folder we unpack into
      refuse(name, "nombre vacío");
    }
    const fs::path target = root / relative;
    // Tested before the file type, as a hard link is marked by its link name. That name is
    // relative to the archive's top, so it is cleaned and rooted like the entry's own path.
    if (const char* hardlink = archive_entry_hardlink(entry)) {
      const fs::path linked = safe_relative(hardlink);
      if (linked.empty()) refuse(name, "enlace duro sin destino");
      archive_entry_copy_hardlink(entry, (root / linked).c_str());
    } else if (type == AE_IFLNK) {
      const char* to = archive_entry_symlink(entry);
      const fs::path link_target(to ? to : "");
      if (link_target.empty() || link_target.has_root_path()) refuse(name, "enlace absoluto");
      // A symbolic link is relative to its own folder. With root /r and link /r/a/l, "../b"
      // normalises to /r/b and passes, while "../../b" gives /b and is refused.
      if (!is_within(root, (target.parent_path() / link_target).lexically_normal()))
        refuse(name, "enlace que apunta fuera de la carpeta");
      links.push_back(target);
    } else if (type != AE_IFREG && type != AE_IFDIR) {
      refuse(name, "tipo de archivo especial");
    }
    archive_entry_copy_pathname(entry, target.c_str());
    archive_entry_set_perm(entry, archive_entry_perm(entry) & 0777);  // never setuid, setgid or sticky

    if (archive_write_header(out.get(), entry) != ARCHIVE_OK)
      throw UpdateError("No se pudo escribir " + name + ": " + error_of(out.get()));
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    int read = ARCHIVE_OK;
    while ((read = archive_read_data_block(in.get(), &block, &size, &offset)) == ARCHIVE_OK) {
      if (archive_write_data_block(out.get(), block, size, offset) != ARCHIVE_OK)
        throw UpdateError("No se pudo escribir " + name + ": " + error_of(out.get()));
    }
    // The loop also ends on a read error, so only ARCHIVE_EOF means the entry's data is complete.
    if (read != ARCHIVE_EOF) throw UpdateError("El archivo de actualización está dañado: " + error_of(in.get()));
    if (archive_write_finish_entry(out.get()) != ARCHIVE_OK)
      throw UpdateError("No se pudo terminar " + name + ": " + error_of(out.get()));
  }
  // Closed explicitly because libarchive applies some folder times and permissions only now, and
  // the deleter would discard a failure.
  if (archive_write_close(out.get()) != ARCHIVE_OK)
    throw UpdateError("No se pudo terminar de desempaquetar: " + error_of(out.get()));

  // Links are checked once more where they really lead, now that every entry exists; a chain of links
  // can resolve somewhere their text alone does not show.
  for (const auto& link : links) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(link, error);
    if (error || !is_within(root, resolved)) refuse(link.lexically_relative(root).string(), "enlace que apunta fuera");
  }
}

}  // namespace orvanta::update
