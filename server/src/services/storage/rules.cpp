/*
 * Decides, from strings and numbers alone, which keys, content types, signatures and byte ranges
 * storage accepts. Text is cut by `split`, which keeps empty pieces, so a doubled or trailing "/"
 * in a key shows up as an empty segment and is refused. Signing and checking build the same
 * newline-separated message, so changing a field's order or form voids whatever was signed before.
 * No state is kept between calls, and a refusal is a plain result that the caller turns into an
 * answer.
 */
#include "storage/rules.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "core/crypto.hpp"

namespace orvanta::storage {
namespace {

constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;

// Gives at least one piece: "" gives one empty piece and "a//b" gives "a", "" and "b". The pieces
// are views into `text`, so its buffer must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

bool all_of(std::string_view text, bool (*allowed)(char)) { return std::all_of(text.begin(), text.end(), allowed); }

// Spelled-out ranges keep capitals and the locale out of keys, which `std::isalnum` would not.
bool word_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }
bool name_char(char c) { return word_char(c) || c == '.' || c == '_'; }

bool token_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_token(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), token_char); }

// A quoted parameter value of printable ASCII, without escapes.
bool is_plain_quoted(std::string_view text) {
  // The size test keeps a lone quote from counting as both the opening and the closing one, and
  // keeps the inner range below valid.
  return text.size() >= 2 && text.front() == '"' && text.back() == '"' &&
         std::all_of(text.begin() + 1, text.end() - 1, [](char c) {
           const auto byte = static_cast<unsigned char>(c);
           return byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\';
         });
}

std::string_view trim_ows(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string lower(std::string_view text) {
  std::string lowered(text);
  // `std::tolower` is undefined for negative values, so a byte above 0x7f has to pass through
  // unsigned char first.
  for (auto& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

// The media type without its parameters.
std::string_view essence(std::string_view content_type) { return content_type.substr(0, content_type.find(';')); }

// A media type (or a rule's entry) as compared: without parameters and white space, lower case.
std::string trim_lower(std::string_view text) { return lower(trim_ows(essence(text))); }

template <typename T>
std::optional<T> number(std::string_view text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one number that fits T: "", "12x", "+5" and an overflow all give
  // nullopt, and so does "-1" for an unsigned T.
  if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

bool valid_prefix(std::string_view prefix) {
  if (prefix.empty() || prefix.size() > 100) return false;
  for (auto word : split(prefix, '/'))
    if (word.empty() || !all_of(word, word_char)) return false;
  return true;
}

bool valid_key(std::string_view key) {
  if (key.empty() || key.size() > 512) return false;
  // The allowed characters include ".", so the segments "." and ".." have to be refused by name.
  for (auto segment : split(key, '/'))
    if (segment.empty() || segment == "." || segment == ".." || !all_of(segment, name_char)) return false;
  return true;
}

std::string new_key(std::string_view organization_id, std::string_view prefix) {
  return std::string(organization_id) + "/" + std::string(prefix) + "/" + crypto::random_id();
}

std::optional<std::string> stored_content_type(std::string_view declared) {
  if (trim_ows(declared).empty()) return "application/octet-stream";
  if (declared.size() > 255) return std::nullopt;
  // The cut ignores quotes, so a quoted value holding ";" falls into two pieces that both fail the
  // checks below, and the type is refused.
  const auto parts = split(declared, ';');
  const auto media = trim_ows(parts.front());
  // The first "/" divides the type; a second one lands in the subtype, where it is no token
  // character, so "a/b/c" is refused.
  const auto slash = media.find('/');
  if (slash == std::string_view::npos || !is_token(media.substr(0, slash)) || !is_token(media.substr(slash + 1)))
    return std::nullopt;
  std::string normal = lower(media);
  // "Text/HTML; Charset=UTF-8" becomes "text/html;charset=UTF-8": the value keeps its case, since
  // that may matter. A trailing ";" leaves an empty parameter without "=", which is refused.
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const auto parameter = trim_ows(parts[i]);
    const auto equals = parameter.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const auto name = parameter.substr(0, equals);
    const auto value = parameter.substr(equals + 1);
    if (!is_token(name) || !(is_token(value) || is_plain_quoted(value))) return std::nullopt;
    normal += ";" + lower(name) + "=" + std::string(value);
  }
  return normal;
}

bool content_type_allowed(std::string_view rule, std::string_view content_type) {
  if (trim_lower(rule).empty()) return true;
  const std::string type = trim_lower(content_type);
  if (type.empty()) return false;
  for (auto entry : split(rule, ',')) {
    const std::string allowed = trim_lower(entry);
    if (allowed.size() > 2 && allowed.ends_with("/*")) {
      if (type.starts_with(allowed.substr(0, allowed.size() - 1))) return true;
    } else if (!allowed.empty() && allowed == type) {
      return true;
    }
  }
  return false;
}

std::string form_signature(std::string_view secret, const FormTerms& terms) {
  // The leading "form" keeps this signature apart from an address's, which starts with "get" under
  // the same secret. Neither a valid key nor a number holds a newline, and the content types come
  // last, so one signed text cannot be read as other terms.
  return crypto::hmac_sha256_hex(secret, "form\n" + terms.key + "\n" + std::to_string(terms.expires_ms) + "\n" +
                                             std::to_string(terms.max_size) + "\n" + terms.content_types);
}

std::size_t segment_count(std::string_view key) { return split(key, '/').size(); }

namespace {
// Depth and display mode are signed along with the scope, so the holder of a token cannot widen it
// or turn an attachment into an inline view.
std::string grant_message(std::string_view scope, const AddressGrant& grant) {
  return "get\n" + std::string(scope) + "\n" + std::to_string(grant.expires_ms) + "\n" + std::to_string(grant.depth) +
         "\n" + (grant.inline_media ? "i" : "a");
}
}  // namespace

std::string address_token(std::string_view secret, std::string_view scope, const AddressGrant& grant) {
  // The fields are repeated in clear so that the check can rebuild the message; the scope is not,
  // as it is taken from the requested key.
  return std::to_string(grant.expires_ms) + "." + std::to_string(grant.depth) + "." + (grant.inline_media ? "i" : "a") +
         "." + crypto::hmac_sha256_hex(secret, grant_message(scope, grant));
}

std::optional<AddressGrant> check_address_token(std::string_view secret, std::string_view token, std::string_view key) {
  const auto parts = split(token, '.');
  if (parts.size() != 4 || (parts[2] != "a" && parts[2] != "i")) return std::nullopt;
  const auto expires = number<std::int64_t>(parts[0]);
  const auto depth = number<std::size_t>(parts[1]);
  const auto segments = split(key, '/');
  // The depth must be checked before the loop below, which would otherwise read past the key's
  // segments.
  if (!expires || !depth || *depth == 0 || *depth > segments.size()) return std::nullopt;
  std::string scope;
  // For the key "org/p/f/seg1.ts" and depth 3 the scope is "org/p/f", the same text for each file
  // in that folder.
  for (std::size_t i = 0; i < *depth; ++i) scope += (i ? "/" : "") + std::string(segments[i]);
  const AddressGrant grant{*expires, *depth, parts[2] == "i"};
  if (!crypto::equal_constant_time(crypto::hmac_sha256_hex(secret, grant_message(scope, grant)), parts[3]))
    return std::nullopt;
  return grant;
}

// The division drops the time of day. With `now_ms` 100,000,000 the day index is 1, so the aligned
// expiry is 172,800,000 plus the lifetime.
std::int64_t address_expiry(std::int64_t now_ms, std::int64_t lifetime_ms, bool day_aligned) {
  if (!day_aligned) return now_ms + lifetime_ms;
  // The day's start plus one day plus the lifetime: the same all day, and never less than
  // `lifetime_ms` away.
  return (now_ms / kDay + 1) * kDay + lifetime_ms;
}

// A header that cannot be read is ignored and gives the whole file; only a well-formed range
// outside the file is unsatisfiable. For 1000 bytes, "bytes=900-2000" gives first 900 and length
// 100, "bytes=-200" gives first 800 and length 200, and "bytes=1000-" is unsatisfiable.
RangeAnswer resolve_range(std::optional<std::string_view> header, std::uint64_t size) {
  if (!header) return {};
  std::string_view value = *header;
  if (!value.starts_with("bytes=")) return {};
  value.remove_prefix(6);
  if (value.find(',') != std::string_view::npos) return {};
  const auto dash = value.find('-');
  if (dash == std::string_view::npos) return {};
  const auto first_text = value.substr(0, dash);
  const auto last_text = value.substr(dash + 1);
  if (first_text.empty()) {
    // The last n bytes.
    const auto suffix = number<std::uint64_t>(last_text);
    if (!suffix) return {};
    if (*suffix == 0 || size == 0) return {RangeOutcome::unsatisfiable, {}};
    // A suffix longer than the file is cut to its size, so the subtraction below cannot wrap.
    const auto length = std::min(*suffix, size);
    return {RangeOutcome::partial, {size - length, length}};
  }
  const auto first = number<std::uint64_t>(first_text);
  if (!first) return {};
  // An empty file has no last byte, and `size - 1` would wrap to a huge number; the test of
  // `first` below then refuses any start.
  std::uint64_t last = size == 0 ? 0 : size - 1;
  if (!last_text.empty()) {
    const auto asked = number<std::uint64_t>(last_text);
    if (!asked || *asked < *first) return {};
    last = std::min(*asked, last);
  }
  // This comes before the length is computed: with `first` inside the file and not past the asked
  // end, `last` is at least `first`.
  if (*first >= size) return {RangeOutcome::unsatisfiable, {}};
  return {RangeOutcome::partial, {*first, last - *first + 1}};
}

bool is_inline_media(std::string_view content_type) {
  // Only types a browser shows without running anything: never SVG or HTML, which carry script.
  static constexpr std::string_view kShown[] = {
      "image/png",  "image/jpeg", "image/gif",  "image/webp",
      "image/avif", "video/mp4",  "video/webm", "video/ogg",
      "video/mp2t", "audio/mpeg", "audio/ogg",  "audio/wav",
      "audio/webm", "audio/mp4",  "audio/aac",  "application/vnd.apple.mpegurl"};
  const std::string type = trim_lower(content_type);
  return std::ranges::find(kShown, type) != std::end(kShown);
}

std::string content_disposition(bool show_inline, std::string_view file_name) {
  if (show_inline) return "inline";
  if (file_name.empty()) return "attachment";
  std::string ascii;
  std::string encoded;
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : file_name) {
    // Quotes, backslashes and line breaks are not plain, so they cannot end the quoted name or the
    // header. "año 1.pdf" in UTF-8 gives "a__o 1.pdf" as the fallback and "a%C3%B1o%201.pdf" as
    // the encoded form.
    const bool plain = std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ' ';
    ascii += plain && c < 0x80 ? static_cast<char>(c) : '_';
    if (plain && c != ' ' && c < 0x80) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return "attachment; filename=\"" + ascii + "\"; filename*=UTF-8''" + encoded;
}

}  // namespace orvanta::storage
