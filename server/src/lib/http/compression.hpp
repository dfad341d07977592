#pragma once
#include <string>
#include <string_view>

namespace orvanta::http {

// Whether an Accept-Encoding header value accepts gzip (a "q=0" refuses it; "*" accepts it).
bool accepts_gzip(std::string_view accept_encoding);

// Text formats shrink several times over; images and fonts are compressed already.
bool worth_compressing(std::string_view content_type);

// The gzip form of the bytes (RFC 1952), at the best compression level.
std::string gzip(std::string_view bytes);

}  // namespace orvanta::http
