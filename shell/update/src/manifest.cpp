/*
 * Turns the update server's answer into an offer, or into nothing when there is no newer release.
 * The status is judged first, then the body is parsed and checked as a manifest, then the versions
 * are compared, and only then is the platform's entry looked up. Malformed data is raised as
 * UpdateError with a message naming what was wrong.
 */
#include "manifest.hpp"

#include <nlohmann/json.hpp>

#include "error.hpp"
#include "semver.hpp"

namespace orvanta::update {
namespace {

using nlohmann::json;

// Missing, non-text and empty values all fail the same way; `where` names the object at fault in
// the message.
std::string required_text(const json& object, const char* field, std::string_view where) {
  auto it = object.find(field);
  if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
    throw UpdateError(std::string(where) + " no tiene el campo de texto `" + field + "`");
  return it->get<std::string>();
}

// Absent and null both mean "not given", an empty text is kept as a value, and any other type is
// an error.
std::optional<std::string> optional_text(const json& object, const char* field) {
  auto it = object.find(field);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw UpdateError(std::string("El campo `") + field + "` del manifiesto no es texto");
  return it->get<std::string>();
}

}  // namespace

Manifest parse_manifest(std::string_view text) {
  // With exceptions off, a syntax error yields a discarded value, which the next line turns into
  // an UpdateError.
  json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) throw UpdateError("El manifiesto de actualización no es JSON válido");
  if (!root.is_object()) throw UpdateError("El manifiesto de actualización no es un objeto JSON");

  Manifest manifest;
  manifest.version = required_text(root, "version", "El manifiesto");
  // Later code dereferences the parsed version without testing it again, so this check must stay.
  if (!parse_semver(manifest.version))
    throw UpdateError("La versión del manifiesto no es una versión semántica: " + manifest.version);
  manifest.notes = optional_text(root, "notes");
  manifest.pub_date = optional_text(root, "pub_date");

  auto platforms = root.find("platforms");
  if (platforms == root.end() || !platforms->is_object())
    throw UpdateError("El manifiesto no tiene el objeto `platforms`");
  // The entries of all platforms are validated, not just the running one, so a single malformed
  // entry rejects the whole manifest.
  for (const auto& [key, entry] : platforms->items()) {
    if (!entry.is_object()) throw UpdateError("La entrada de la plataforma " + key + " no es un objeto");
    const std::string where = "La entrada de la plataforma " + key;
    manifest.platforms.emplace(
        key, PlatformEntry{required_text(entry, "url", where), required_text(entry, "signature", where)});
  }
  return manifest;
}

std::optional<UpdateOffer> offer_from_response(const HttpResponse& response, std::string_view current_version,
                                               std::string_view platform) {
  // 204 lies inside the accepted 200 to 299 range but has no body to parse, so it must be handled
  // before the general check.
  if (response.status == 204) return std::nullopt;
  if (response.status < 200 || response.status > 299)
    throw UpdateError("El servidor de actualizaciones respondió con el estado " + std::to_string(response.status));

  Manifest manifest = parse_manifest(response.body);
  auto current = parse_semver(current_version);
  if (!current) throw UpdateError("La versión instalada no es una versión semántica");
  // Equal versions give 0 and also mean no offer: with 1.2.0 installed, a published 1.2.0 or 1.1.0
  // returns nothing, and 1.3.0 goes on.
  if (compare_precedence(*parse_semver(manifest.version), *current) <= 0) return std::nullopt;

  // Looked up only once the version is known to be newer, so a manifest that lacks this platform
  // is no error for an up-to-date program.
  auto entry = manifest.platforms.find(std::string(platform));
  if (entry == manifest.platforms.end())
    throw UpdateError("El manifiesto no tiene una entrada para la plataforma " + std::string(platform));
  return UpdateOffer{manifest.version, std::string(current_version), manifest.pub_date, manifest.notes, entry->second};
}

std::string_view platform_key() {
#if defined(__APPLE__)
#define ORVANTA_OS "darwin"
#elif defined(__linux__)
#define ORVANTA_OS "linux"
#elif defined(_WIN32)
#define ORVANTA_OS "windows"
#else
#error "unknown operating system"
#endif
#if defined(__x86_64__) || defined(_M_X64)
#define ORVANTA_ARCH "x86_64"
#elif defined(__aarch64__) || defined(_M_ARM64)
#define ORVANTA_ARCH "aarch64"
#elif defined(__i386__) || defined(_M_IX86)
#define ORVANTA_ARCH "i686"
#else
#error "unknown processor architecture"
#endif
  // Adjacent literals are joined at compile time, for example "darwin" "-" "aarch64" into
  // "darwin-aarch64". The view refers to static storage and stays valid after the return.
  return ORVANTA_OS "-" ORVANTA_ARCH;
}

}  // namespace orvanta::update
