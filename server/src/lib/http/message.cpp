/*
 * Holds the parts of HTTP messages that need no network: header lookup, query strings, cookies,
 * percent-decoding and closing an open file. Lookups compare names exactly, so header names must
 * be stored in lower case; Response::set does that for answers. Query parameters are split first
 * and decoded afterwards, so an encoded separator stays part of its value.
 */
#include "http/message.hpp"

#include <unistd.h>

#include <algorithm>

namespace orvanta::http {

OpenFile::~OpenFile() {
  // A negative descriptor means there is nothing to close.
  if (fd_ >= 0) ::close(fd_);
}
namespace {

// The first match wins. The view points into the header list and is valid only while that header
// stays unchanged.
std::optional<std::string_view> find_header(const Headers& headers, std::string_view name) {
  for (const auto& [key, value] : headers)
    if (key == name) return std::string_view(value);
  return std::nullopt;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string_view trim_ows(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::optional<std::string_view> Request::header(std::string_view lower_name) const {
  return find_header(headers, lower_name);
}

std::optional<std::string> Request::query_param(std::string_view name) const { return http::query_param(query, name); }

// The first parameter with the name decides: "a=1&a=2" gives "1" for a. A name without "=" gives
// an empty string. A pair whose name is badly encoded is skipped, but a badly encoded value gives
// nullopt, the same as an absent parameter.
std::optional<std::string> query_param(std::string_view query, std::string_view name) {
  std::string_view rest = query;
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
    const auto eq = pair.find('=');
    const auto key = percent_decode(pair.substr(0, eq), true);
    if (!key || *key != name) continue;
    if (eq == std::string_view::npos) return std::string();
    return percent_decode(pair.substr(eq + 1), true);
  }
  return std::nullopt;
}

// Searches every cookie header in order and returns the first match. Values are split at the first
// "=", so "t=ab==" gives "ab==", and they are not percent-decoded.
std::optional<std::string> Request::cookie(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key != "cookie") continue;
    std::string_view rest = value;
    while (!rest.empty()) {
      const auto semi = rest.find(';');
      const std::string_view pair = trim_ows(rest.substr(0, semi));
      rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
      const auto eq = pair.find('=');
      if (eq != std::string_view::npos && trim_ows(pair.substr(0, eq)) == name)
        return std::string(trim_ows(pair.substr(eq + 1)));
    }
  }
  return std::nullopt;
}

void Response::set(std::string name, std::string value) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  for (auto& [key, existing] : headers)
    if (key == name && name != "set-cookie") {
      existing = std::move(value);
      return;
    }
  headers.emplace_back(std::move(name), std::move(value));
}

std::optional<std::string_view> Response::header(std::string_view lower_name) const {
  return find_header(headers, lower_name);
}

std::pair<std::string, std::string> split_target(std::string_view target) {
  // Only the first "?" splits: "/a?b?c" gives "/a" and "b?c". The path is returned still encoded.
  const auto q = target.find('?');
  if (q == std::string_view::npos) return {std::string(target), {}};
  return {std::string(target.substr(0, q)), std::string(target.substr(q + 1))};
}

// Decodes in a single pass, so "%2541" becomes "%41" and not "A". With plus_is_space a "+" turns
// into a space, while "%2B" still gives a literal plus.
std::optional<std::string> percent_decode(std::string_view text, bool plus_is_space) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // Both digits must be there: "%41" passes with i = 0 and size 3, "%4" is refused.
      if (i + 2 >= text.size()) return std::nullopt;
      const int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (c == '+' && plus_is_space) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace orvanta::http
