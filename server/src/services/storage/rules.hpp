#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Pure rules of file storage: keys, content-type rules, form and address signatures, byte ranges.
namespace orvanta::storage {

// A key prefix a domain asks for: lower-case words of letters, digits and "-", joined by "/".
bool valid_prefix(std::string_view prefix);
// A stored key: an organization id, a prefix and a generated name, and for a folder's files
// their relative names; no empty, "." or ".." segment, no character outside [a-z0-9._-].
bool valid_key(std::string_view key);
// A new key under `organization_id/prefix/`; the name is random, never the client's.
std::string new_key(std::string_view organization_id, std::string_view prefix);

// A form's content-type rule: types separated by ",", each exact ("application/pdf") or a
// whole family ("video/*"); empty allows any.
bool content_type_allowed(std::string_view rule, std::string_view content_type);

// The type a file is stored with, normalised: "type/subtype" and any ";name=value" parameters,
// of token characters (a value may be quoted), without white space, the type, subtype and
// parameter names in lower case; application/octet-stream when none is declared. nullopt for
// anything else (refused): the type is answered as a header and decides how a download is shown,
// so nothing odd may get in.
std::optional<std::string> stored_content_type(std::string_view declared);

// What an upload form promises, all of it signed.
struct FormTerms {
  std::string key;
  std::int64_t expires_ms = 0;
  std::int64_t max_size = 0;
  std::string content_types;
};
std::string form_signature(std::string_view secret, const FormTerms& terms);

// A download address's credential, one path segment: "<expires>.<depth>.<a|i>.<signature>".
// The signature covers the first `depth` segments of the key, so an address signed for a
// folder (an HLS rendition) also opens the files under it, by relative addresses.
struct AddressGrant {
  std::int64_t expires_ms = 0;
  std::size_t depth = 0;
  bool inline_media = false;
};
std::string address_token(std::string_view secret, std::string_view scope, const AddressGrant& grant);
// The grant of a token when it is well formed and its signature matches the key's first
// `depth` segments; the caller checks the expiry.
std::optional<AddressGrant> check_address_token(std::string_view secret, std::string_view token, std::string_view key);
// The number of "/"-separated segments of a key or prefix.
std::size_t segment_count(std::string_view key);

// When an address made at `now_ms` stops working: `lifetime_ms` later, or, aligned to the day,
// at the end of the next UTC day boundary past that lifetime, so that every address made for
// the same file during one day is the same.
std::int64_t address_expiry(std::int64_t now_ms, std::int64_t lifetime_ms, bool day_aligned);

// A Range header resolved against a file's size.
struct ByteRange {
  std::uint64_t first = 0;
  std::uint64_t length = 0;
};
enum class RangeOutcome { whole, partial, unsatisfiable };
struct RangeAnswer {
  RangeOutcome outcome = RangeOutcome::whole;
  ByteRange range;  // for `partial`
};
// "bytes=a-b", "bytes=a-" or "bytes=-n"; several ranges or another unit give the whole file.
RangeAnswer resolve_range(std::optional<std::string_view> header, std::uint64_t size);

// Whether a stored type may be shown in the page rather than downloaded: a short list of video,
// audio and image types.
bool is_inline_media(std::string_view content_type);

// A Content-Disposition value: `inline`, or `attachment` with the file's name (ASCII fallback
// and the UTF-8 form).
std::string content_disposition(bool show_inline, std::string_view file_name);

}  // namespace orvanta::storage
