/*
 * Exercises the storage rules as plain functions: which keys and content types are accepted, what
 * address tokens cover and when they expire, how a Range header is answered, and when a download
 * is shown inline. Nothing here opens a store or a database. Most tests walk a table and print the
 * failing input. Those that make keys or tokens initialise the crypto layer first.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/crypto.hpp"
#include "storage/rules.hpp"

namespace {
using namespace orvanta::storage;

TEST(StorageRules, KeysAndPrefixes) {
  for (const char* good : {"lessons", "lessons/videos", "media-2/x"}) EXPECT_TRUE(valid_prefix(good)) << good;
  // Bad prefixes are refused rather than repaired: an outer slash, a capital, a space or a letter
  // outside ASCII is enough.
  for (const char* bad : {"", "/lessons", "lessons/", "Lessons", "a//b", "a/../b", "a b", "ñ"})
    EXPECT_FALSE(valid_prefix(bad)) << bad;
  for (const char* good : {"org/lessons/abc", "org/hls/abc/720p/seg_0.ts"}) EXPECT_TRUE(valid_key(good)) << good;
  for (const char* bad : {"", "org//abc", "org/../etc", "org/./x", "/org/x", "org/x/", "org/A", "org/%2e"})
    EXPECT_FALSE(valid_key(bad)) << bad;
  orvanta::crypto::initialise();
  const auto key = new_key("0123abcd", "lessons/videos");
  EXPECT_TRUE(valid_key(key));
  // The same arguments must give another key each time, so two uploads to one prefix do not
  // collide.
  EXPECT_NE(key, new_key("0123abcd", "lessons/videos"));
  // Searching backwards from position 0 can match only at the start, which makes this a
  // starts-with test.
  EXPECT_EQ(key.rfind("0123abcd/lessons/videos/", 0), 0u);
}

TEST(StorageRules, ContentTypeRules) {
  struct Case {
    const char* rule;
    const char* type;
    bool allowed;
  };
  const Case cases[] = {
      {"video/*", "video/mp4", true},
      {"video/*", "Video/MP4", true},
      {"video/*", "videos/mp4", false},
      {"video/*", "audio/mpeg", false},
      {"application/pdf", "application/pdf; charset=x", true},
      {"application/pdf", "application/pdfx", false},
      {"image/png, application/pdf", "application/pdf", true},
      {"", "anything/at-all", true},
      {"video/*", "", false},
      {"*/*", "video/mp4", false},  // only whole families
  };
  for (const auto& c : cases) EXPECT_EQ(content_type_allowed(c.rule, c.type), c.allowed) << c.rule << " " << c.type;
}

TEST(StorageRules, ContentTypesAreStoredNormalisedOrRefused) {
  const struct {
    const char* declared;
    std::optional<std::string> stored;
  } cases[] = {
      {"video/mp4", "video/mp4"},
      {"", "application/octet-stream"},
      {"application/vnd.apple.mpegurl", "application/vnd.apple.mpegurl"},
      {"IMAGE/PNG", "image/png"},
      {"text/plain; Charset=utf-8", "text/plain;charset=utf-8"},
      {"text/plain;charset=\"utf-8\"", "text/plain;charset=\"utf-8\""},
      // White space around the parameters goes: it once hid an SVG from the inline check.
      {"image/svg+xml\t;a=b", "image/svg+xml;a=b"},
      {" image/png ", "image/png"},
      // A line break would let an upload add headers to every download of its file.
      {"video/mp4\nSet-Cookie: a=b", std::nullopt},
      {"video/mp4\r\nX: y", std::nullopt},
      {"video", std::nullopt},
      {"/mp4", std::nullopt},
      {"video/", std::nullopt},
      {"video /mp4", std::nullopt},
      {"video/mp4 x", std::nullopt},
      {"vídeo/mp4", std::nullopt},
      {"video/mp4\x7f", std::nullopt},
      {"text/plain;", std::nullopt},
      {"text/plain; charset", std::nullopt},
      {"text/plain; charset=\"a\\\"b\"", std::nullopt},
      {"image/svg+xml\v;a=b", std::nullopt},
  };
  // Both sides are optionals, so one comparison covers the refusals as well as the normalised
  // text.
  for (const auto& c : cases) EXPECT_EQ(stored_content_type(c.declared), c.stored) << c.declared;
}

TEST(StorageRules, AddressTokensCoverTheirScopeOnly) {
  orvanta::crypto::initialise();
  // Expiry 1000, a scope of three path segments, and no files below it.
  const AddressGrant file{1000, 3, false};
  const auto token = address_token("secret-secret-secret", "o/p/k", file);
  EXPECT_TRUE(check_address_token("secret-secret-secret", token, "o/p/k"));
  EXPECT_FALSE(check_address_token("other-secret-secret", token, "o/p/k"));
  EXPECT_FALSE(check_address_token("secret-secret-secret", token, "o/p/j"));
  // Depth 3 covers exactly o/p/k: a file below it has another scope only for a folder grant.
  EXPECT_FALSE(check_address_token("secret-secret-secret", token, "o/p"));
  const auto folder = address_token("secret-secret-secret", "o/p/k", {1000, 3, true});
  EXPECT_TRUE(check_address_token("secret-secret-secret", folder, "o/p/k/720p/a.ts"));
  EXPECT_FALSE(check_address_token("secret-secret-secret", folder, "o/p/j/720p/a.ts"));
  // The token text begins with its expiry, so a new first character turns 1000 into 2000. The
  // check must then fail, or a holder could extend a token by editing it.
  auto changed = token;
  changed[0] = '2';  // a later expiry
  EXPECT_FALSE(check_address_token("secret-secret-secret", changed, "o/p/k"));
  // Malformed tokens are answered with false: empty, a field short, an expiry that is no number, a
  // depth of zero.
  for (const char* bad : {"", "1.2.a", "x.3.a.00", "1.0.a.00", "1.3.z.00"})
    EXPECT_FALSE(check_address_token("secret-secret-secret", bad, "o/p/k")) << bad;
}

// Without alignment the expiry is simply now plus the lifetime. With it, the time is first taken
// to the next day boundary: day 10 at 0 ms and day 10 at its last millisecond both give day 11
// plus 4 hours. The first millisecond of day 11 already moves on to day 12, so an aligned address
// lasts more than 4 and at most 28 hours.
TEST(StorageRules, DayAlignedExpiryIsTheSameAllDay) {
  constexpr std::int64_t day = 24LL * 60 * 60 * 1000;
  constexpr std::int64_t hours4 = 4LL * 60 * 60 * 1000;
  EXPECT_EQ(address_expiry(10 * day + 5, hours4, false), 10 * day + 5 + hours4);
  EXPECT_EQ(address_expiry(10 * day, hours4, true), 11 * day + hours4);
  EXPECT_EQ(address_expiry(11 * day - 1, hours4, true), 11 * day + hours4);
  EXPECT_EQ(address_expiry(11 * day, hours4, true), 12 * day + hours4);
}

TEST(StorageRules, ByteRanges) {
  struct Case {
    std::optional<std::string_view> header;
    std::uint64_t size;
    RangeOutcome outcome;
    std::uint64_t first;
    std::uint64_t length;
  };
  // Both ends of a range are inclusive, so 10-19 is ten bytes. An end past the file is cut back:
  // 90-500 of 100 bytes leaves ten. A suffix counts from the end, and one longer than the file
  // takes all of it, still as a partial answer. A start at or past the size cannot be satisfied.
  // Reversed, multiple or unreadable ranges and other units are ignored, and the whole file is
  // sent.
  const Case cases[] = {
      {std::nullopt, 100, RangeOutcome::whole, 0, 0},       {"bytes=0-0", 100, RangeOutcome::partial, 0, 1},
      {"bytes=10-19", 100, RangeOutcome::partial, 10, 10},  {"bytes=90-", 100, RangeOutcome::partial, 90, 10},
      {"bytes=90-500", 100, RangeOutcome::partial, 90, 10}, {"bytes=-10", 100, RangeOutcome::partial, 90, 10},
      {"bytes=-500", 100, RangeOutcome::partial, 0, 100},   {"bytes=100-", 100, RangeOutcome::unsatisfiable, 0, 0},
      {"bytes=-0", 100, RangeOutcome::unsatisfiable, 0, 0}, {"bytes=0-", 0, RangeOutcome::unsatisfiable, 0, 0},
      {"bytes=20-10", 100, RangeOutcome::whole, 0, 0},      {"bytes=0-1,5-6", 100, RangeOutcome::whole, 0, 0},
      {"bytes=a-b", 100, RangeOutcome::whole, 0, 0},        {"lines=0-1", 100, RangeOutcome::whole, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header.value_or("(none)"));
    const auto answer = resolve_range(c.header, c.size);
    EXPECT_EQ(answer.outcome, c.outcome);
    // The zeros in the other rows are only fillers, so the range is compared for partial answers
    // alone.
    if (c.outcome == RangeOutcome::partial) {
      EXPECT_EQ(answer.range.first, c.first);
      EXPECT_EQ(answer.range.length, c.length);
    }
  }
}

TEST(StorageRules, DownloadsAreAttachmentsUnlessInlineMedia) {
  EXPECT_TRUE(is_inline_media("video/mp4"));
  EXPECT_TRUE(is_inline_media("image/png"));
  EXPECT_FALSE(is_inline_media("text/html"));
  EXPECT_FALSE(is_inline_media("image/svg+xml"));
  // Neither the image/ prefix nor an added parameter is enough to be shown inline: SVG can carry
  // script, so it stays an attachment in each spelling.
  for (const char* scripted : {"image/svg+xml;a=b", "image/svg+xml\t;a=b", "text/html", "image/x-icon", "image/"})
    EXPECT_FALSE(is_inline_media(scripted)) << scripted;
  EXPECT_TRUE(is_inline_media("image/jpeg;q=1"));
  EXPECT_EQ(content_disposition(true, "x.mp4"), "inline");
  EXPECT_EQ(content_disposition(false, ""), "attachment");
  // The plain name replaces each byte outside ASCII and each quote with an underscore; í is two
  // bytes in UTF-8, hence two underscores. The second form keeps the real name, percent-encoded
  // byte by byte as %C3%AD.
  EXPECT_EQ(content_disposition(false, "Guía \"1\".pdf"),
            "attachment; filename=\"Gu__a _1_.pdf\"; filename*=UTF-8''Gu%C3%ADa%20%221%22.pdf");
}

}  // namespace
