#include "storage/rules.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "core/crypto.hpp"

namespace orvanta::storage {
namespace {

constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;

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

bool word_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }
bool name_char(char c) { return word_char(c) || c == '.' || c == '_'; }

std::string trim_lower(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string out(text.substr(0, text.find(';')));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

template <typename T>
std::optional<T> number(std::string_view text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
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
  for (auto segment : split(key, '/'))
    if (segment.empty() || segment == "." || segment == ".." || !all_of(segment, name_char)) return false;
  return true;
}

std::string new_key(std::string_view organization_id, std::string_view prefix) {
  return std::string(organization_id) + "/" + std::string(prefix) + "/" + crypto::random_id();
}

bool valid_content_type(std::string_view content_type) {
  if (content_type.empty() || content_type.size() > 255) return false;
  const bool printable = std::all_of(content_type.begin(), content_type.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x20 && byte < 0x7f) || byte == '\t';
  });
  if (!printable) return false;
  auto token_char = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
  };
  std::string_view media = content_type.substr(0, content_type.find(';'));
  while (!media.empty() && (media.back() == ' ' || media.back() == '\t')) media.remove_suffix(1);
  const auto slash = media.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == media.size()) return false;
  return std::all_of(media.begin(), media.begin() + static_cast<std::ptrdiff_t>(slash), token_char) &&
         std::all_of(media.begin() + static_cast<std::ptrdiff_t>(slash) + 1, media.end(), token_char);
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

std::string stored_content_type(std::string_view declared) {
  return declared.empty() ? "application/octet-stream" : std::string(declared);
}

bool storable_type(std::string_view rule, std::string_view content_type) {
  return valid_content_type(content_type) && content_type_allowed(rule, content_type);
}

std::string form_signature(std::string_view secret, const FormTerms& terms) {
  return crypto::hmac_sha256_hex(secret, "form\n" + terms.key + "\n" + std::to_string(terms.expires_ms) + "\n" +
                                             std::to_string(terms.max_size) + "\n" + terms.content_types);
}

std::size_t segment_count(std::string_view key) { return split(key, '/').size(); }

namespace {
std::string grant_message(std::string_view scope, const AddressGrant& grant) {
  return "get\n" + std::string(scope) + "\n" + std::to_string(grant.expires_ms) + "\n" + std::to_string(grant.depth) +
         "\n" + (grant.inline_media ? "i" : "a");
}
}  // namespace

std::string address_token(std::string_view secret, std::string_view scope, const AddressGrant& grant) {
  return std::to_string(grant.expires_ms) + "." + std::to_string(grant.depth) + "." + (grant.inline_media ? "i" : "a") +
         "." + crypto::hmac_sha256_hex(secret, grant_message(scope, grant));
}

std::optional<AddressGrant> check_address_token(std::string_view secret, std::string_view token, std::string_view key) {
  const auto parts = split(token, '.');
  if (parts.size() != 4 || (parts[2] != "a" && parts[2] != "i")) return std::nullopt;
  const auto expires = number<std::int64_t>(parts[0]);
  const auto depth = number<std::size_t>(parts[1]);
  const auto segments = split(key, '/');
  if (!expires || !depth || *depth == 0 || *depth > segments.size()) return std::nullopt;
  std::string scope;
  for (std::size_t i = 0; i < *depth; ++i) scope += (i ? "/" : "") + std::string(segments[i]);
  const AddressGrant grant{*expires, *depth, parts[2] == "i"};
  if (!crypto::equal_constant_time(crypto::hmac_sha256_hex(secret, grant_message(scope, grant)), parts[3]))
    return std::nullopt;
  return grant;
}

std::int64_t address_expiry(std::int64_t now_ms, std::int64_t lifetime_ms, bool day_aligned) {
  if (!day_aligned) return now_ms + lifetime_ms;
  // The day's start plus one day plus the lifetime: the same all day, and never less than
  // `lifetime_ms` away.
  return (now_ms / kDay + 1) * kDay + lifetime_ms;
}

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
    const auto length = std::min(*suffix, size);
    return {RangeOutcome::partial, {size - length, length}};
  }
  const auto first = number<std::uint64_t>(first_text);
  if (!first) return {};
  std::uint64_t last = size == 0 ? 0 : size - 1;
  if (!last_text.empty()) {
    const auto asked = number<std::uint64_t>(last_text);
    if (!asked || *asked < *first) return {};
    last = std::min(*asked, last);
  }
  if (*first >= size) return {RangeOutcome::unsatisfiable, {}};
  return {RangeOutcome::partial, {*first, last - *first + 1}};
}

bool is_inline_media(std::string_view content_type) {
  const std::string type = trim_lower(content_type);
  // A drawing in SVG carries script: it is downloaded, never shown from this origin.
  return type.starts_with("video/") || type.starts_with("audio/") ||
         (type.starts_with("image/") && type != "image/svg+xml") || type == "application/vnd.apple.mpegurl";
}

std::string content_disposition(bool show_inline, std::string_view file_name) {
  if (show_inline) return "inline";
  if (file_name.empty()) return "attachment";
  std::string ascii;
  std::string encoded;
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : file_name) {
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
