/*
 * Feeds multipart bodies to a streaming reader and compares what it reports with an expected
 * transcript. A recording listener turns the callbacks into one string, so runs with different
 * cuts can be compared directly. Malformed bodies must throw, and the boundary is read from the
 * content type separately.
 */
#include <gtest/gtest.h>

#include "http/multipart.hpp"

namespace {
using namespace orvanta::http;

// Records what the reader found, as text: "[name|file|type]data…/".
struct Recorder final : PartListener {
  std::string seen;
  void part_started(const PartHeaders& h) override {
    seen += "[" + h.name + "|" + h.filename.value_or("-") + "|" + h.content_type + "]";
  }
  // Appending hides how many pieces the data came in, which depends on the cuts.
  void part_data(std::string_view data) override { seen += data; }
  void part_ended() override { seen += "/"; }
};

// Packs the awkward cases into one body: text before and after the parts, spaces after a boundary,
// a lower-case header name, escaped quotes, and data that begins like a boundary ("\r\n--Xy") but
// is not one.
const std::string kBody =
    "preamble\r\n--XyZ\r\nContent-Disposition: form-data; name=\"key\"\r\n\r\nabc/def\r\n"
    "--XyZ  \r\ncontent-disposition: form-data; name=\"file\"; filename=\"a \\\"b\\\".mp4\"\r\n"
    "Content-Type: video/mp4\r\n\r\n\r\n--Xy not yet\r\n--XyZ--\r\nepilogue";
const std::string kExpected = "[key|-|]abc/def/[file|a \"b\".mp4|video/mp4]\r\n--Xy not yet/";

// Every way of cutting the body in two gives the same parts.
TEST(MultipartReader, SameResultWhereverTheBodyIsCut) {
  // Cuts at 0 and at the full size are included, so an empty feed is covered too.
  for (std::size_t cut = 0; cut <= kBody.size(); ++cut) {
    SCOPED_TRACE(cut);
    MultipartReader reader("XyZ");
    Recorder recorder;
    reader.feed(std::string_view(kBody).substr(0, cut), recorder);
    reader.feed(std::string_view(kBody).substr(cut), recorder);
    EXPECT_EQ(recorder.seen, kExpected);
    EXPECT_TRUE(reader.finished());
  }
  MultipartReader reader("XyZ");
  Recorder recorder;
  // One byte at a time, no boundary or header ever arrives whole.
  for (char c : kBody) reader.feed(std::string_view(&c, 1), recorder);
  EXPECT_EQ(recorder.seen, kExpected);
}

TEST(MultipartReader, MalformedBodiesAreRefused) {
  // The last body never ends its header line, so the reader must give up within those 10000 bytes
  // instead of buffering on.
  const std::pair<const char*, std::string> cases[] = {
      {"no disposition", "--B\r\nContent-Type: text/plain\r\n\r\nx\r\n--B--"},
      {"not form-data", "--B\r\nContent-Disposition: attachment; name=\"a\"\r\n\r\nx\r\n--B--"},
      {"no name", "--B\r\nContent-Disposition: form-data\r\n\r\nx\r\n--B--"},
      {"header without colon", "--B\r\nContent-Disposition form-data\r\n\r\nx\r\n--B--"},
      {"junk after boundary", "--Bjunk\r\n\r\n"},
      {"endless headers", "--B\r\n" + std::string(10000, 'h')},
  };
  for (const auto& [name, body] : cases) {
    SCOPED_TRACE(name);
    MultipartReader reader("B");
    Recorder recorder;
    EXPECT_THROW(reader.feed(body, recorder), MultipartError);
  }
}

TEST(MultipartBoundary, ReadFromTheContentType) {
  // The media type matches in any case, quotes may hold spaces and semicolons, and an empty
  // boundary counts as none.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"multipart/form-data; boundary=abc", "abc"},
      {"Multipart/Form-Data; charset=utf-8; boundary=\"a b;c\"", "a b;c"},
      {"multipart/form-data", std::nullopt},
      {"multipart/form-data; boundary=", std::nullopt},
      {"application/json; boundary=abc", std::nullopt},
      {"multipart/mixed; boundary=abc", std::nullopt},
  };
  for (const auto& [type, boundary] : cases) EXPECT_EQ(multipart_boundary(type), boundary) << type;
}

}  // namespace
