// The update manifest published beside the releases, and the offer a check derives from it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta::update {

struct PlatformEntry {
  std::string url;        // address of the release archive
  std::string signature;  // base64 of its minisign signature file
};

struct Manifest {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::map<std::string, PlatformEntry> platforms;
};

// What a check hands to the client: a newer release for this platform.
struct UpdateOffer {
  std::string version;
  std::string current_version;
  std::optional<std::string> date;
  std::optional<std::string> body;
  PlatformEntry entry;
};

struct HttpResponse {
  long status = 0;
  std::string body;
};

// Throws UpdateError when the text is not JSON or misses a required field.
Manifest parse_manifest(std::string_view json);

// Turns the manifest address's answer into an offer: nothing on 204 or when the published version is not
// strictly newer; UpdateError on any other non-success status, a bad manifest or a missing platform entry.
std::optional<UpdateOffer> offer_from_response(const HttpResponse& response, std::string_view current_version,
                                               std::string_view platform_key);

// "<os>-<arch>" of the machine this program was built for, e.g. "linux-x86_64".
std::string_view platform_key();

}  // namespace orvanta::update
