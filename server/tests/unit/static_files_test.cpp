/*
 * Checks how request paths become files on disk, how a content type follows from a file name, and
 * how a path that carries a token is reduced to its pattern. The fixture builds a small tree of
 * real files for each test that resolves paths and removes it afterwards. The other two tests need
 * no files and run on strings alone.
 */
#include "http/static_files.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using orvanta::http::resolve_static;

class StaticFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps the trees of test processes running side by side apart.
    root_ = fs::temp_directory_path() / ("orvanta-static-" + std::to_string(::getpid()));
    // The folder has to exist before write() runs, because an output stream creates files but no
    // directories.
    fs::create_directories(root_ / "assets");
    write("index.html");
    write("assets/index-abc123.js");
    write("favicon.png");
    fs::create_directories(root_.parent_path() / "secret-sibling");
  }
  void TearDown() override { fs::remove_all(root_); }
  void write(const std::string& relative) { std::ofstream(root_ / relative) << relative; }
  fs::path root_;
};

TEST_F(StaticFilesTest, ResolvesFilesRoutesAndRefusesEscapes) {
  struct Case {
    const char* request;
    std::optional<const char*> file;  // relative to root; nullopt: refused
    bool immutable;
  };
  // What is missing decides the answer: /assets/index-gone99.js is refused, while
  // /assets/old/route, which has no extension, gets the entry document like any client route.
  // /assets exists but is a directory, so it gets the entry document too.
  const Case cases[] = {
      {"/assets/index-abc123.js", "assets/index-abc123.js", true},
      {"/favicon.png", "favicon.png", false},
      {"/", "index.html", false},
      {"/worship/display", "index.html", false},
      {"/assets", "index.html", false},
      {"/assets/index-gone99.js", std::nullopt, false},
      {"/assets/old/route", "index.html", false},
      {"/../secret-sibling/x", std::nullopt, false},
      {"/assets/../../etc/passwd", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    auto file = resolve_static(root_, c.request);
    // Stops the test on a mismatch, so below this line the result and the expectation are both
    // present or both absent and can be dereferenced together.
    ASSERT_EQ(file.has_value(), c.file.has_value());
    if (!file) continue;
    EXPECT_EQ(file->path, fs::weakly_canonical(root_) / *c.file);
    EXPECT_EQ(file->immutable, c.immutable);
  }
}

TEST_F(StaticFilesTest, NoEntryDocumentMeansNothingToServe) {
  fs::remove(root_ / "index.html");
  EXPECT_FALSE(resolve_static(root_, "/some/route").has_value());
}

TEST(ContentType, ByExtensionCaseInsensitive) {
  EXPECT_EQ(orvanta::http::content_type_for("a/index.HTML"), "text/html; charset=utf-8");
  EXPECT_EQ(orvanta::http::content_type_for("x.woff2"), "font/woff2");
  EXPECT_EQ(orvanta::http::content_type_for("noext"), "application/octet-stream");
}

TEST(SecretPages, PathsCarryingACredentialAreLoggedByTheirPattern) {
  const std::vector<std::string> patterns{"/reset-password/{token}", "/verify-email/{token}"};
  // Empty segments do not count, so doubled and trailing slashes still match. The token segment
  // must be there and nothing may follow it.
  const std::pair<const char*, std::optional<const char*>> cases[] = {
      {"/reset-password/abc123", "/reset-password/{token}"},
      {"/reset-password/abc123/", "/reset-password/{token}"},
      {"/verify-email/Zx-9_q", "/verify-email/{token}"},
      {"//verify-email//Zx-9_q", "/verify-email/{token}"},
      {"/reset-password", std::nullopt},
      {"/reset-password/", std::nullopt},
      {"/reset-password/abc/extra", std::nullopt},
      {"/reset-passwords/abc", std::nullopt},
      {"/organizations/abc/billing", std::nullopt},
      {"/", std::nullopt},
  };
  for (const auto& [path, pattern] : cases) {
    const auto found = orvanta::http::secret_page_pattern(patterns, path);
    EXPECT_EQ(found.has_value(), pattern.has_value()) << path;
    if (found && pattern) {
      EXPECT_EQ(*found, *pattern) << path;
    }
  }
}
