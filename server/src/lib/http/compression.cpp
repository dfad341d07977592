/*
 * Settles whether an answer can and should go out gzipped, and compresses it. accepts_gzip reads
 * the client's header with the help of quality, worth_compressing goes by the content type, and
 * gzip deflates the whole input in one call. None of them keeps state between calls.
 */
#include "http/compression.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

namespace orvanta::http {
namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// The q value of one list element ("gzip;q=0.5"): 1 unless given.
double quality(std::string_view parameters) {
  while (!parameters.empty()) {
    const auto end = parameters.find(';');
    const auto parameter = trim_ows(parameters.substr(0, end));
    if (parameter.size() > 2 && (parameter[0] == 'q' || parameter[0] == 'Q') && parameter[1] == '=') {
      try {
        return std::stod(std::string(parameter.substr(2)));
      } catch (const std::exception&) {
        // A q that is not a number counts as 0, which refuses the coding.
        return 0;
      }
    }
    if (end == std::string_view::npos) break;
    parameters.remove_prefix(end + 1);
  }
  return 1;
}

}  // namespace

bool accepts_gzip(std::string_view accept_encoding) {
  // Remembers what "*" said, used only when no element names gzip.
  bool star = false;
  while (!accept_encoding.empty()) {
    const auto end = accept_encoding.find(',');
    const auto element = accept_encoding.substr(0, end);
    const auto semicolon = element.find(';');
    const auto coding = trim_ows(element.substr(0, semicolon));
    const double q = semicolon == std::string_view::npos ? 1 : quality(element.substr(semicolon + 1));
    // A named gzip decides at once, wherever "*" stands: "*, gzip;q=0" is refused and "*;q=0,
    // gzip" accepted.
    if (equals_ignoring_case(coding, "gzip") || equals_ignoring_case(coding, "x-gzip")) return q > 0;
    if (coding == "*") star = q > 0;
    if (end == std::string_view::npos) break;
    accept_encoding.remove_prefix(end + 1);
  }
  return star;
}

bool worth_compressing(std::string_view content_type) {
  constexpr std::array<std::string_view, 4> kKinds{"text/", "application/json", "image/svg+xml",
                                                   "application/javascript"};
  // Matching by prefix lets parameters follow, as in "application/json; charset=utf-8".
  return std::ranges::any_of(kKinds, [&](std::string_view kind) { return content_type.starts_with(kind); });
}

std::string gzip(std::string_view bytes) {
  z_stream stream{};
  // 15 window bits plus 16: a gzip header and trailer instead of zlib's.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("gzip: deflateInit2 failed");
  // deflateBound gives the worst-case size for these settings, so it must come after deflateInit2;
  // with that much room a single Z_FINISH call can complete, and no output loop is needed.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  // zlib declares its input pointer non-const by default, but deflate only reads through it.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  const auto written = stream.total_out;
  // Freed before the result is checked, so the throw below does not leak zlib's state.
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("gzip: deflate did not finish");
  // Cuts the buffer from the worst-case size down to the bytes really written.
  out.resize(written);
  return out;
}

}  // namespace orvanta::http
