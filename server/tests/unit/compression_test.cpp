/*
 * Follows gzip from the request header that asks for it to the bytes that come back. Reading the
 * header and packing text are tried alone, then through App with files in a temporary directory,
 * then through PreparedAnswers and respond(), which pick a form and answer revalidations. Packed
 * bodies are unpacked by gunzip() and compared with the plain text, so no test depends on the
 * exact compressed bytes.
 */
#include "http/compression.hpp"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "http/app.hpp"
#include "http/prepared_answers.hpp"

namespace orvanta::http {
namespace {

namespace fs = std::filesystem;

// Unpacks a whole gzip stream with one inflate() call into a fixed buffer of 1 MiB (1 << 20). A
// longer text would not reach Z_STREAM_END and would fail the check, so enlarge the buffer before
// testing bigger bodies. EXPECT is used because ASSERT needs a function that returns void.
std::string gunzip(std::string_view bytes) {
  z_stream stream{};
  // 15 is zlib's largest window, and the added 16 makes it accept only a gzip wrapper, so a zlib
  // or raw deflate stream would fail here.
  EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
  std::string out(1 << 20, '\0');
  // zlib declares its input pointer without const by default, though inflate() only reads through
  // it.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
  // Cuts the buffer to the bytes really written; the zero bytes left over would break each
  // comparison.
  out.resize(stream.total_out);
  inflateEnd(&stream);
  return out;
}

TEST(Compression, ReadsAcceptEncoding) {
  struct Case {
    const char* header;
    bool gzip;
  };
  // Names are compared whole and in any case, so "gzipped" is no match while "x-gzip" counts as
  // gzip. A weight of zero refuses, and a named entry outranks the star: "*;q=0.1, gzip;q=0" means
  // no gzip.
  for (const auto& [header, expected] : std::initializer_list<Case>{
           {"gzip, deflate, br", true},
           {"br;q=1.0, GZIP;q=0.5", true},
           {"gzip;q=0", false},
           {"gzip; q=0.000", false},
           {"identity", false},
           {"", false},
           {"*", true},
           {"*;q=0.1, gzip;q=0", false},
           {"deflate, x-gzip", true},
           {"gzipped", false},
       })
    EXPECT_EQ(accepts_gzip(header), expected) << header;
}

TEST(Compression, GzipRoundTripsAndShrinksText) {
  std::string script;
  for (int i = 0; i < 2000; ++i) script += "export const verse" + std::to_string(i) + " = 'Juan 3:16';\n";
  const auto packed = gzip(script);
  EXPECT_LT(packed.size() * 5, script.size());
  EXPECT_EQ(gunzip(packed), script);
  EXPECT_EQ(gunzip(gzip("")), "");
}

// The built client as the browser edition receives it: text compressed when asked, images and
// HEAD answers as they are, the same bytes either way.
TEST(Compression, ServesClientFilesCompressedWhenAccepted) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const auto root = fs::temp_directory_path() / ("orvanta-gzip-" + std::to_string(::getpid()));
  fs::create_directories(root / "assets");
  std::string script(20'000, 'a');
  // Each stream is a temporary that closes at the end of its statement, so the files are fully
  // written before App is built.
  std::ofstream(root / "assets" / "index-1a2b.js") << script;
  std::ofstream(root / "index.html") << "<!doctype html><title>Orvanta</title>";
  std::ofstream(root / "favicon.png") << std::string(3000, 'p');
  AppSettings settings;
  settings.client_dir = root;
  const App app(settings, Router{}, [](std::string_view, http::TokenLookup) { return std::nullopt; });

  const auto get = [&](std::string method, std::string path, std::optional<std::string> accept) {
    Request request;
    request.method = std::move(method);
    request.target = request.path = std::move(path);
    if (accept) request.headers.emplace_back("accept-encoding", *accept);
    return app.handle(request);
  };

  for (int round = 0; round < 2; ++round) {  // the second answer comes from the kept copy
    const auto packed = get("GET", "/assets/index-1a2b.js", "gzip, br");
    EXPECT_EQ(packed.header("content-encoding"), "gzip");
    EXPECT_EQ(packed.header("vary"), "accept-encoding");
    EXPECT_EQ(gunzip(packed.body), script);
  }
  const auto plain = get("GET", "/assets/index-1a2b.js", std::nullopt);
  EXPECT_FALSE(plain.header("content-encoding"));
  EXPECT_EQ(plain.body, script);

  const auto route = get("GET", "/bible/juan/3", "gzip");  // a client route: the entry document
  EXPECT_EQ(gunzip(route.body), "<!doctype html><title>Orvanta</title>");

  const auto head = get("HEAD", "/assets/index-1a2b.js", "gzip");
  EXPECT_EQ(head.header("content-encoding"), "gzip");
  EXPECT_TRUE(head.body.empty());

  const auto image = get("GET", "/favicon.png", "gzip");
  EXPECT_FALSE(image.header("content-encoding"));
  EXPECT_EQ(image.body.size(), 3000u);
  fs::remove_all(root);
}

TEST(PreparedAnswers, BuildOnceAndServeThePlainOrTheGzipForm) {
  PreparedAnswers answers;
  int builds = 0;
  const std::string body = R"({"verses":[)" + std::string(2000, 'a') + "]}";
  // The counter shows whether get() ran the builder again: the second call with the same key must
  // return the first answer and leave it at 1.
  const auto build = [&] {
    ++builds;
    return PreparedAnswer("rv1909.JHN.3", "application/json; charset=utf-8", "public, max-age=86400", body);
  };
  const auto first = answers.get("rv1909.JHN.3", build);
  EXPECT_EQ(answers.get("rv1909.JHN.3", build), first);
  EXPECT_EQ(builds, 1);

  auto request_with = [](Headers headers) {
    Request request;
    request.method = "GET";
    request.headers = std::move(headers);
    return request;
  };
  const auto plain = respond(*first, request_with({}));
  EXPECT_EQ(plain.status, 200);
  EXPECT_EQ(plain.body, body);
  EXPECT_FALSE(plain.header("content-encoding").has_value());
  EXPECT_EQ(plain.header("etag"), std::optional<std::string_view>("\"rv1909.JHN.3\""));
  // Vary goes out with the plain form too, since a cache that stored this form must know that the
  // answer depends on accept-encoding.
  EXPECT_EQ(plain.header("vary"), std::optional<std::string_view>("accept-encoding"));

  const auto packed = respond(*first, request_with({{"accept-encoding", "gzip, br"}}));
  EXPECT_EQ(packed.header("content-encoding"), std::optional<std::string_view>("gzip"));
  EXPECT_EQ(gunzip(packed.body), body);
  EXPECT_LT(packed.body.size(), body.size());
  EXPECT_NE(packed.header("etag"), plain.header("etag"));  // another representation, another tag

  struct Case {
    const char* name;
    Headers headers;
    int status;
  };
  // A 304 needs the tag of the form this request would receive. The plain tag sent along with
  // "accept-encoding: gzip" therefore gets a 200 with the packed body.
  const Case revalidations[] = {
      {"plain tag, plain form", {{"if-none-match", std::string(*plain.header("etag"))}}, 304},
      {"gzip tag, gzip form",
       {{"accept-encoding", "gzip"}, {"if-none-match", std::string(*packed.header("etag"))}},
       304},
      {"plain tag, gzip form",
       {{"accept-encoding", "gzip"}, {"if-none-match", std::string(*plain.header("etag"))}},
       200},
      {"another tag", {{"if-none-match", "\"kjv.JHN.3\""}}, 200},
  };
  for (const auto& c : revalidations) {
    SCOPED_TRACE(c.name);
    const auto answer = respond(*first, request_with(c.headers));
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.body.empty(), c.status == 304);
  }
}

}  // namespace
}  // namespace orvanta::http
