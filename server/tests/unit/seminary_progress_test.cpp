// What the server keeps of a learner's watching: the report's rules, the union of stretches, the
// resume point and the completion threshold; and a video's length read from its container.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "seminary/progress/watched.hpp"
#include "seminary/video/duration.hpp"

namespace orvanta::seminary {
namespace {

using Intervals = std::vector<Interval>;

TEST(SeminaryProgress, ReportsAreReadOrRefusedWithTheirSentence) {
  struct Case {
    const char* body;
    std::optional<std::string> refusal;
  };
  // The loop runs to and including the limit, so the list holds one pair more than
  // kMaxReportedIntervals. Each pair is valid by itself, which leaves the count as the reason to
  // refuse. The string has to outlive the table below, because its row keeps a bare pointer from
  // c_str().
  const std::string too_many = [] {
    std::string list = "[";
    for (std::size_t i = 0; i <= kMaxReportedIntervals; ++i) list += (i ? ",[0,1]" : "[0,1]");
    return R"({"currentTime": 1, "watchedIntervals": )" + list + "]}";
  }();
  // An empty stretch such as [3, 3] is accepted, and 20.0 passes as a whole number where 1.5 does
  // not. The 1e300 pair is ordered and has no fraction, but it lies far outside the 64-bit integer
  // range, so it must be refused before any conversion.
  const Case cases[] = {
      {R"({"currentTime": 12.75, "watchedIntervals": [[0, 12], [3, 3], [20.0, 25]]})", std::nullopt},
      {R"({"currentTime": 0, "watchedIntervals": []})", std::nullopt},
      {R"({"currentTime": -1, "watchedIntervals": []})", text::bad_position},
      {R"({"currentTime": "5", "watchedIntervals": []})", text::bad_position},
      {R"({"watchedIntervals": []})", text::bad_position},
      {R"({"currentTime": 5})", text::bad_intervals},
      {R"({"currentTime": 5, "watchedIntervals": [[10, 4]]})", text::bad_intervals},
      {R"({"currentTime": 5, "watchedIntervals": [[1.5, 4]]})", text::bad_intervals},
      {R"({"currentTime": 5, "watchedIntervals": [[-2, 4]]})", text::bad_intervals},
      {R"({"currentTime": 5, "watchedIntervals": [[1, 2, 3]]})", text::bad_intervals},
      {R"({"currentTime": 5, "watchedIntervals": [[null, 2]]})", text::bad_intervals},
      {R"({"currentTime": 5, "watchedIntervals": [[1e300, 1e301]]})", text::bad_intervals},
      {R"({"currentTime": 5, "watchedIntervals": [], "extra": 1})", text::bad_report},
      {R"([1, 2])", text::bad_report},
      {too_many.c_str(), text::too_many_intervals},
  };
  for (const auto& c : cases) {
    const auto read = read_report(boost::json::parse(c.body));
    if (c.refusal) {
      // Stops here on the wrong alternative, since std::get on the next line would throw instead
      // of naming the body.
      ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.body;
      EXPECT_EQ(std::get<std::string>(read), *c.refusal) << c.body;
    } else {
      EXPECT_TRUE(std::holds_alternative<ProgressReport>(read)) << c.body;
    }
  }
  // Acceptance alone does not show what was read, so one report is checked by value: the position
  // keeps its fraction, and 20.0 becomes the integer 20.
  const auto report = std::get<ProgressReport>(
      read_report(boost::json::parse(R"({"currentTime": 12.75, "watchedIntervals": [[0, 12], [20.0, 25]]})")));
  EXPECT_DOUBLE_EQ(report.current_time, 12.75);
  EXPECT_EQ(report.intervals, (Intervals{{0, 12}, {20, 25}}));
}

TEST(SeminaryProgress, StretchesJoinWhereTheyOverlapOrTouch) {
  struct Case {
    Intervals given;
    Intervals expected;
  };
  // Input may arrive unsorted. Stretches sharing an end join, as 10-20 and 20-30 do, while 0-5 and
  // 6-8 stay apart because the second from 5 to 6 was not watched.
  const Case cases[] = {
      {{}, {}},
      {{{0, 10}, {5, 20}}, {{0, 20}}},
      {{{20, 30}, {10, 20}}, {{10, 30}}},
      {{{30, 40}, {0, 5}, {6, 8}}, {{0, 5}, {6, 8}, {30, 40}}},
      {{{0, 50}, {10, 20}}, {{0, 50}}},
      {{{7, 7}, {7, 9}}, {{7, 9}}},
  };
  for (const auto& c : cases) EXPECT_EQ(merged(c.given), c.expected);
  // The overlap from 5 to 10 counts once: 0-20 gives 20 and 30-31 gives 1, so 21 rather than the
  // 26 of the raw lengths. The sum is taken over merged stretches for that reason.
  EXPECT_EQ(covered_seconds(merged({{0, 10}, {5, 20}, {30, 31}})), 21);
}

TEST(SeminaryProgress, StretchesAreCutToAKnownDuration) {
  const Intervals reported{{0, 50}, {80, 200}, {150, 300}};
  // Both ends are cut, so 150-300 collapses to the empty 120-120. It stays in the list, and the
  // number and order of stretches do not change.
  EXPECT_EQ(clamped(reported, 120), (Intervals{{0, 50}, {80, 120}, {120, 120}}));
  EXPECT_EQ(clamped(reported, std::nullopt), reported);
  EXPECT_EQ(clamped(reported, 0), reported) << "an unknown length cuts nothing";
}

TEST(SeminaryProgress, ResumePointAndCompletion) {
  EXPECT_EQ(resume_position(125.9, 600), 125);
  EXPECT_EQ(resume_position(125.9, std::nullopt), 125);
  // The limit itself belongs to the ending: 600 - 5 = 595 starts over, while 594.9 still resumes
  // at 594. A position beyond the end, such as 5000, starts over too.
  EXPECT_EQ(resume_position(595, 600), 0) << "within the last five seconds: start over";
  EXPECT_EQ(resume_position(599.9, 600), 0);
  EXPECT_EQ(resume_position(594.9, 600), 594);
  EXPECT_EQ(resume_position(5000, 600), 0);
  // With no duration to compare against, a huge position is capped before it becomes an integer;
  // converting 1e300 directly would be undefined behaviour. The cap is below 2^53, so a double
  // holds it exactly.
  EXPECT_EQ(resume_position(1e300, std::nullopt), 9'000'000'000'000'000);

  // The threshold is 90 percent and includes its boundary: 90 of 100 and 9 of 10 pass, 89 of 100
  // does not.
  EXPECT_TRUE(watched_enough(90, 100));
  EXPECT_FALSE(watched_enough(89, 100));
  EXPECT_TRUE(watched_enough(9, 10));
  EXPECT_FALSE(watched_enough(100, 0)) << "no length known: the player never completes it";
}

TEST(SeminaryProgress, IntervalsKeepTheirStoredForm) {
  const Intervals intervals{{0, 10}, {30, 45}};
  // The exact text matters as well as the round trip, because rows already stored in this form
  // must remain readable.
  EXPECT_EQ(intervals_text(intervals), "[[0,10],[30,45]]");
  EXPECT_EQ(intervals_of(intervals_text(intervals)), intervals);
  EXPECT_EQ(intervals_of("[]"), Intervals{});
}

// A box: its 32-bit size, its type, its payload.
std::string box(const std::string& type, const std::string& payload) {
  // The size counts the header too, 4 bytes of size and 4 of type, so an empty box says 8.
  const auto size = static_cast<std::uint32_t>(payload.size() + 8);
  std::string out{static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                  static_cast<char>(size)};
  return out + type + payload;
}

// Writes the lowest `width` bytes of the value, most significant first, as MP4 stores its numbers:
// be(1000, 4) gives 00 00 03 E8.
std::string be(std::uint64_t value, int width) {
  std::string out;
  for (int i = width - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// A movie header of version 0 (32-bit times) or 1 (64-bit times).
std::string movie_header(int version, std::uint32_t scale, std::uint64_t units) {
  const int width = version == 1 ? 8 : 4;
  // The version is the top byte of the first word, above three bytes of flags, hence the shift by
  // 24. Creation and modification times are left at zero. The time scale stays at 4 bytes in both
  // versions; the times and the duration widen. The 80 zero bytes fill the rest of the standard
  // header.
  return box("mvhd", be(static_cast<std::uint64_t>(version) << 24, 4) + be(0, width) + be(0, width) + be(scale, 4) +
                         be(units, width) + std::string(80, '\0'));
}

TEST(SeminaryVideoDuration, Mp4MovieHeader) {
  const std::string media = box("mdat", std::string(1000, 'x'));
  const std::string start = box("ftyp", "isom0000");
  struct Case {
    const char* what;
    std::string file;
    std::optional<std::int64_t> seconds;
  };
  // Seconds are units divided by scale, rounded to the nearest: 12400 / 1000 gives 12 and 2600 /
  // 1000 gives 3. All ones in the 32-bit duration means unknown, and a zero scale cannot divide.
  // In "cut short", substr applies to the moov box alone, leaving 30 of its 116 bytes. The
  // oversized box needs an explicit length of 8 because its bytes include zeros.
  const Case cases[] = {
      {"header first", start + box("moov", movie_header(0, 1000, 12'400)) + media, 12},
      {"header last", start + media + box("moov", box("trak", "") + movie_header(0, 600, 1800)), 3},
      {"64-bit header", start + box("moov", movie_header(1, 90'000, 90'000ULL * 7200)), 7200},
      {"rounded", start + box("moov", movie_header(0, 1000, 2'600)), 3},
      {"unknown length", start + box("moov", movie_header(0, 1000, 0xFFFFFFFF)), std::nullopt},
      {"no time scale", start + box("moov", movie_header(0, 0, 10)), std::nullopt},
      {"no movie", start + media, std::nullopt},
      {"cut short", start + box("moov", movie_header(0, 1000, 5000)).substr(0, 30), std::nullopt},
      {"a box larger than the file", std::string("\x7f\0\0\0moov", 8), std::nullopt},
      {"not a video", "hola", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(mp4_duration(c.file), c.seconds) << c.what;
}

TEST(SeminaryVideoDuration, HlsPlaylists) {
  const char* media =
      "#EXTM3U\n#EXT-X-TARGETDURATION:4\n#EXTINF:4.000,\nseg0.ts\n#EXTINF:4.0,\r\nseg1.ts\n#EXTINF:2.6,\nseg2.ts\n"
      "#EXT-X-ENDLIST\n";
  // 4.000 + 4.0 + 2.6 = 10.6, rounded to 11. Rounding each segment first would also give 11 here,
  // and the \r before one line end must not spoil its number.
  EXPECT_EQ(hls_duration(media), 11);
  // A playlist without segments has no known length, which is reported as nullopt and not as 0.
  EXPECT_EQ(hls_duration("#EXTM3U\n#EXT-X-ENDLIST\n"), std::nullopt);
  EXPECT_EQ(hls_duration("#EXTINF:4,\nseg0.ts\n"), std::nullopt) << "not a playlist";
  EXPECT_EQ(hls_duration("#EXTM3U\n#EXTINF:abc,\nseg0.ts\n"), std::nullopt);

  const char* master =
      "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000\nlow/index.m3u8\n#EXT-X-STREAM-INF:BANDWIDTH=1\nhi.m3u8\n";
  // The first listed variant is returned as written, still relative to the playlist. A media
  // playlist has segment addresses but no variant, so it gives nullopt.
  EXPECT_EQ(first_variant(master), "low/index.m3u8");
  EXPECT_EQ(first_variant(media), std::nullopt);
}

}  // namespace
}  // namespace orvanta::seminary
