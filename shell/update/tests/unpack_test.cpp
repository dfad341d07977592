/*
 * Exercises unpack_tar_gz with archives built in memory by make_tar_gz. One test unpacks a
 * well-formed tree and inspects contents, permissions and links on disk. The others expect
 * UpdateError, first for entries that would land outside the target folder or are of a refused
 * kind, then for data that is not a complete archive.
 */
#include "unpack.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "error.hpp"
#include "support.hpp"

using namespace orvanta::update;
using namespace orvanta::update::test;
using Kind = TarEntry::Kind;

TEST(Unpack, UnpacksFilesFoldersAndInnerLinks) {
  TempDir dir;
  const fs::path out = dir.path / "out";
  fs::create_directory(out);
  // app/lib has no entry of its own, so it must be created for its first file. A symbolic link is
  // resolved from its own folder, so app/share leads to app/lib, while the hard link's target is
  // named from the archive root.
  unpack_tar_gz(as_bytes(make_tar_gz({
                    {"./", Kind::directory, "", 0755},  // as `tar -C folder .` writes it
                    {"app/", Kind::directory, "", 0755},
                    {"./app/run", Kind::file, "#!/bin/sh\n", 04755},
                    {"app/lib/libx.so.1", Kind::file, "elf", 0644},
                    {"app/lib/libx.so", Kind::symlink, "libx.so.1"},
                    {"app/lib/copy", Kind::hardlink, "app/lib/libx.so.1"},
                    {"app/share", Kind::symlink, "../app/lib"},
                })),
                out);
  EXPECT_EQ(read_file(out / "app/run"), "#!/bin/sh\n");
  const auto run_mode = fs::status(out / "app/run").permissions();
  EXPECT_NE(run_mode & fs::perms::owner_exec, fs::perms::none) << "the program stays executable";
  EXPECT_EQ(run_mode & fs::perms::set_uid, fs::perms::none) << "setuid is never unpacked";
  EXPECT_EQ(read_file(out / "app/lib/libx.so"), "elf");
  EXPECT_EQ(read_file(out / "app/lib/copy"), "elf");
  EXPECT_TRUE(fs::is_symlink(out / "app/share"));
}

TEST(Unpack, RefusesEntriesThatLandOutside) {
  struct Case {
    const char* name;
    std::vector<TarEntry> entries;
  };
  // In the chain, d/e/s points two levels up, to the target folder itself. The text e/s/.. looks
  // like d/e, but following s first and then .. leads to the parent of the target folder. Writing
  // through app/l is refused even though that link stays inside.
  const Case cases[] = {
      {"absolute path", {{"/tmp/orvanta-escape", Kind::file, "x"}}},
      {"parent folder", {{"../escape", Kind::file, "x"}}},
      {"parent folder inside the path", {{"app/../../escape", Kind::file, "x"}}},
      {"absolute link", {{"app/etc", Kind::symlink, "/etc"}}},
      {"link climbing out", {{"app/up", Kind::symlink, "../../escape"}}},
      {"hard link to an absolute path", {{"app/passwd", Kind::hardlink, "/etc/passwd"}}},
      {"hard link climbing out", {{"app/h", Kind::hardlink, "../escape"}}},
      {"writing through a link",
       {{"app/", Kind::directory, ""}, {"app/l", Kind::symlink, "."}, {"app/l/f", Kind::file, "x"}}},
      // Each link text looks inside, but together they lead to the parent folder.
      {"chain of links", {{"d/e/s", Kind::symlink, "../.."}, {"d/t", Kind::symlink, "e/s/.."}}},
      {"named pipe", {{"app/fifo", Kind::fifo, ""}}},
      {"file without a name", {{"./", Kind::file, "x"}}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // Unpacking one level below the temporary folder means that an entry climbing out by one level
    // would leave its file where the check below can see it.
    const fs::path out = dir.path / "out";
    fs::create_directory(out);
    EXPECT_THROW(unpack_tar_gz(as_bytes(make_tar_gz(c.entries)), out), UpdateError) << c.name;
    EXPECT_FALSE(fs::exists(dir.path / "escape")) << c.name;
  }
  // Covers the absolute path case, which would land outside the temporary folders; it relies on no
  // such file existing beforehand.
  EXPECT_FALSE(fs::exists("/tmp/orvanta-escape"));
}

TEST(Unpack, RefusesWhatIsNotATarGz) {
  TempDir dir;
  const std::string archive = make_tar_gz({{"app/run", Kind::file, std::string(10000, 'a')}});
  // The second input is a real archive cut in half: it starts like a valid one, so the error has
  // to come from the missing end.
  for (const std::string& bad : {std::string("plain text, not an archive"), archive.substr(0, archive.size() / 2)})
    EXPECT_THROW(unpack_tar_gz(as_bytes(bad), dir.path), UpdateError);
}
