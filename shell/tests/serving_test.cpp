/*
 * Checks how a request path finds an entry in a table of Brotli-compressed files, which content
 * type goes with a path, and how a stored body is unpacked. Fixture compresses plain texts into
 * such a table, so the tests can compare the unpacked result with the text they started from.
 */
#include "serving.hpp"

#include <gtest/gtest.h>

#include <brotli/encode.h>

#include <string>
#include <vector>

using namespace orvanta::shell;

namespace {

std::string compress(const std::string& text) {
  // Goes in as the room available and comes back as the bytes written, which is why the string is
  // cut to it afterwards.
  size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
  std::string out(size, '\0');
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const uint8_t*>(text.data()), &size, reinterpret_cast<uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

// A small table built the way the generator builds the real one.
struct Fixture {
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> bodies;
  std::vector<FileEntry> entries;
  FileTable table{};

  // Entries point into the strings of bodies, so all bodies are compressed before the first
  // pointer is taken. The table comes last because entries may move while it grows. A copied
  // Fixture would still point into the one it was copied from.
  explicit Fixture(std::vector<std::pair<std::string, std::string>> stored) : files(std::move(stored)) {
    bodies.reserve(files.size());
    for (auto& [path, text] : files) bodies.push_back(compress(text));
    for (size_t i = 0; i < files.size(); ++i)
      entries.push_back({files[i].first, reinterpret_cast<const unsigned char*>(bodies[i].data()), bodies[i].size()});
    table = FileTable{entries.data(), entries.size()};
  }
};

}  // namespace

TEST(ServePath, LookupOrderAndFallback) {
  Fixture f(
      {{"/index.html", "<root/>"}, {"/docs/index.html", "docs"}, {"/terms.html", "terms"}, {"/assets/app-1.js", "js"}});
  struct Case {
    const char* request;
    const char* text;
    const char* type;
    bool logged;
  };
  // "/docs" is answered by "/docs/index.html" and "/terms" by "/terms.html". A path with no match
  // gets the root page and one log line, even when it looks like a script.
  const Case cases[] = {
      {"/assets/app-1.js", "js", "text/javascript", false},
      {"/docs", "docs", "text/html", false},
      {"/terms", "terms", "text/html", false},
      {"/worship/stage", "<root/>", "text/html", true},
      {"/assets/missing.js", "<root/>", "text/html", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    std::vector<std::string> lines;
    auto served = serve_path(f.table, c.request, [&](const std::string& l) { lines.push_back(l); });
    // Stops this test on null, since the entry is dereferenced next.
    ASSERT_NE(served.entry, nullptr);
    EXPECT_EQ(decompress(*served.entry), c.text);
    EXPECT_EQ(served.content_type, c.type);
    if (c.logged) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0], std::string("Asset `") + c.request + "` not found; fallback to index.html");
    } else {
      EXPECT_TRUE(lines.empty());
    }
  }
}

TEST(ContentTypeOf, ByExtension) {
  // Only a dot in the last segment counts, so "/a.b/noext" has no extension and gets the general
  // binary type.
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html"},
      {"/assets/index-D38QwGL3.js", "text/javascript"},
      {"/assets/index-CbqJJvRD.css", "text/css"},
      {"/fonts/Sora-Variable.woff2", "font/woff2"},
      {"/fonts/Sora-Variable.ttf", "font/ttf"},
      {"/favicon.png", "image/png"},
      {"/logo.svg", "image/svg+xml"},
      {"/manifest.json", "application/json"},
      {"/_redirects", "application/octet-stream"},
      {"/a.b/noext", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(content_type_of(path), type) << path;
}

TEST(Decompress, CorruptBodyIsRefused) {
  static const unsigned char junk[] = {0xff, 0x00, 0x13, 0x37};
  FileEntry entry{"/x", junk, sizeof junk};
  // Bytes that are not a valid stream give no value, so a caller can tell this from an empty file.
  EXPECT_FALSE(decompress(entry).has_value());
}
