/*
 * Exercises BundleInstaller against real folders on disk, mostly starting from an installed 1.0.3
 * bundle. The tests follow successive installs and the single previous version kept beside the
 * bundle, then feed in archives that must be rejected and compare the whole scratch folder before
 * and after. The last one points the installer at a folder that is not an installed bundle.
 */
#include "bundle.hpp"

#include <gtest/gtest.h>

#include <map>

#include "error.hpp"
#include "support.hpp"

using namespace orvanta::update;
using namespace orvanta::update::test;
using Kind = TarEntry::Kind;

namespace {

// An installed 1.0.3 bundle inside a scratch folder.
struct Installed {
  TempDir dir;
  // Declared after dir, because members initialise in order and this one needs the folder's path.
  fs::path bundle = make_installed_bundle(dir.path, "1.0.3", "#!/bin/sh\necho 1.0.3\n");
  // Every file under the scratch folder with its content: a failed install must leave it identical.
  std::map<std::string, std::string> snapshot() const {
    // Keys are relative paths in a sorted map, so iteration order on disk does not matter. Folders
    // get a marker, so a stray empty one also shows up as a difference.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path))
      files[entry.path().lexically_relative(dir.path).string()] =
          entry.is_regular_file() ? read_file(entry.path()) : "<dir>";
    return files;
  }
};

}  // namespace

TEST(Bundle, InstallSwapsInTheNewVersionAndKeepsThePreviousUntilForgotten) {
  Installed installed;
  BundleInstaller installer(installed.bundle);
  installer.install(as_bytes(make_bundle_archive("1.0.4", kPlatform, "#!/bin/sh\necho 1.0.4\n")), "1.0.4", kPlatform);

  EXPECT_EQ(read_bundle_info(installed.bundle).version, "1.0.4");
  EXPECT_EQ(read_file(installer.program()), "#!/bin/sh\necho 1.0.4\n");
  EXPECT_TRUE(fs::exists(installed.bundle / "icons/32x32.png"));
  EXPECT_EQ(read_bundle_info(installer.previous()).version, "1.0.3");
  // Nothing else is left beside the bundle.
  std::vector<std::string> beside;
  for (const auto& entry : fs::directory_iterator(installed.dir.path)) beside.push_back(entry.path().filename());
  // directory_iterator promises no order, so the names are sorted before comparing.
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ(beside, (std::vector<std::string>{"orvanta-desktop", "orvanta-desktop.previous"}));

  // Accepted twice (two windows): the second finds it installed and keeps the version it replaced.
  installer.install(as_bytes(make_bundle_archive("1.0.4", kPlatform)), "1.0.4", kPlatform);
  EXPECT_EQ(read_bundle_info(installer.previous()).version, "1.0.3");
  // The script from the first install must still be in place after the repeat.
  EXPECT_EQ(read_file(installer.program()), "#!/bin/sh\necho 1.0.4\n");

  // A further update replaces the kept version with the one it replaces.
  installer.install(as_bytes(make_bundle_archive("1.0.5", kPlatform)), "1.0.5", kPlatform);
  EXPECT_EQ(read_bundle_info(installer.previous()).version, "1.0.4");

  installer.forget_previous();
  EXPECT_FALSE(fs::exists(installer.previous()));
  EXPECT_EQ(read_bundle_info(installed.bundle).version, "1.0.5");
}

TEST(Bundle, AFailedInstallLeavesEverythingAsItWas) {
  struct Case {
    const char* name;
    std::string archive;
  };
  // Also the source of the damaged case, which drops the last 40 bytes.
  const std::string good = make_bundle_archive("1.0.4", kPlatform);
  // Each archive is installed as 1.0.4 for kPlatform, so the first two differ from the request in
  // version or platform. The two program cases carry a bundle.json for 1.0.4, so the version is
  // not what fails them.
  const Case cases[] = {
      {"other version inside", make_bundle_archive("1.0.5", kPlatform)},
      {"other platform", make_bundle_archive("1.0.4", "darwin-x86_64")},
      {"no bundle folder", make_tar_gz({{"other/bundle.json", Kind::file, "{}"}})},
      {"no program", make_tar_gz({{"orvanta-desktop/bundle.json", Kind::file,
                                   R"({"name":"orvanta-desktop","version":"1.0.4","platform":"linux-x86_64"})"}})},
      {"program not executable",
       make_tar_gz({{"orvanta-desktop/bundle.json", Kind::file,
                     R"({"name":"orvanta-desktop","version":"1.0.4","platform":"linux-x86_64"})"},
                    {"orvanta-desktop/orvanta-desktop", Kind::file, "#!/bin/sh\n", 0644}})},
      {"path traversal", make_tar_gz({{"orvanta-desktop/../../escape", Kind::file, "x"}})},
      {"damaged archive", good.substr(0, good.size() - 40)},
  };
  for (const auto& c : cases) {
    // A fresh installation per case keeps one failure from affecting the next.
    Installed installed;
    const auto before = installed.snapshot();
    EXPECT_THROW(BundleInstaller(installed.bundle).install(as_bytes(c.archive), "1.0.4", kPlatform), UpdateError)
        << c.name;
    EXPECT_EQ(installed.snapshot(), before) << c.name;
  }
}

TEST(Bundle, OnlyAnInstalledBundleIsReplaced) {
  TempDir dir;
  const fs::path build = dir.path / "build/bin";
  // A program with the right name but no bundle.json beside it: the lookup must find no bundle and
  // the install must throw.
  write_file(build / "orvanta-desktop", "program");
  EXPECT_FALSE(bundle_of_program(build / "orvanta-desktop"));
  EXPECT_THROW(BundleInstaller(build).install(as_bytes(make_bundle_archive("1.0.4", kPlatform)), "1.0.4", kPlatform),
               UpdateError);
  EXPECT_FALSE(fs::exists(dir.path / "build/bin/bundle.json"));

  Installed installed;
  EXPECT_EQ(bundle_of_program(installed.bundle / "orvanta-desktop"), installed.bundle);
}
