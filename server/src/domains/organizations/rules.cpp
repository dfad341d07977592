/*
 * Decides, without touching the database or the request, whether input and changes are acceptable.
 * The text checks return a sentence to show, or nullopt when the text passes; the feature and
 * access rules return a Refusal that also carries the status. Callers read the stored state, pass
 * it in and turn a refusal into an HTTP error.
 */
#include "organizations/rules.hpp"

#include "core/text.hpp"
#include "http/errors.hpp"

namespace orvanta::organizations {
namespace {

bool is_slug_character(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Groups of lower-case letters and digits joined by single hyphens.
bool well_formed_slug(std::string_view slug) {
  char previous = '-';  // a leading hyphen counts as a doubled one
  for (const char c : slug) {
    // A hyphen is refused after another hyphen, other characters unless they are a-z or 0-9. So
    // "a-b" passes, "a--b" fails at the second hyphen and "a-" fails at the final return.
    if (c == '-' ? previous == '-' : !is_slug_character(c)) return false;
    previous = c;
  }
  return previous != '-';
}

}  // namespace

std::optional<std::string> check_name(std::string_view name) {
  if (name.empty()) return "El nombre es requerido";
  if (character_count(name) > kMaxNameLength) return "El nombre no puede superar 120 caracteres";
  return std::nullopt;
}

std::optional<std::string> check_slug(std::string_view slug) {
  if (slug.empty()) return "El slug es requerido";
  // Counts bytes, which equals characters for any slug that can pass the next check.
  if (slug.size() > kMaxSlugLength) return "El slug no puede superar 64 caracteres";
  if (!well_formed_slug(slug)) {
    return "El slug solo puede tener letras minúsculas sin acentos, números y guiones entre ellos (por ejemplo, "
           "mi-iglesia)";
  }
  return std::nullopt;
}

std::optional<std::string> check_description(std::string_view description) {
  if (character_count(description) > kMaxDescriptionLength) return "La descripción no puede superar 500 caracteres";
  return std::nullopt;
}

std::variant<FeatureSet, Refusal> apply_feature_map(const FeatureSet& stored, const boost::json::value& body) {
  if (!body.is_object()) return Refusal{400, http::text::body_not_object};
  FeatureSet next = stored;
  for (const auto& [key, value] : body.get_object()) {
    if (!is_feature(key)) return Refusal{400, "La sección «" + std::string(key) + "» no existe"};
    if (!value.is_bool())
      return Refusal{400, "El valor de la sección «" + std::string(key) + "» debe ser verdadero o falso"};
    next.set(key, value.get_bool());
  }
  // Compares values rather than looking for the key, so a client may send back the full map with
  // pastoral unchanged.
  if (next.on("pastoral") != stored.on("pastoral"))
    return Refusal{403, "Solo el personal de la plataforma puede activar o desactivar la sección pastoral"};
  return next;
}

bool leaves_without_admin(Role current, std::optional<Role> next, std::int64_t admins) {
  // An empty optional differs from Role::admin, so removal counts as losing the role.
  const bool loses_admin = current == Role::admin && next != Role::admin;
  return loses_admin && admins <= 1;
}

std::optional<Refusal> check_access(const std::optional<Membership>& membership, Role least,
                                    std::optional<std::string_view> feature) {
  // Comes first so that a non-member never learns of a role or feature through a 403.
  if (!membership) return Refusal{404, text::not_found};
  if (!at_least(membership->role, least)) return Refusal{403, text::role_too_low};
  if (feature && !membership->features.on(*feature)) return Refusal{403, text::feature_off};
  return std::nullopt;
}

}  // namespace orvanta::organizations
