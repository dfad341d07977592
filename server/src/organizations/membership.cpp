/*
 * Answers who may act on an organization: find_role reads the membership row, and require_member
 * builds the 404 and 403 answers on it. A stored role name that parse_role does not know counts as
 * no membership.
 */
#include "organizations/membership.hpp"

#include "http/errors.hpp"

namespace orvanta::organizations {

std::optional<Role> find_role(db::Session& s, std::string_view organization_id, std::string_view user_id) {
  const auto found = s.execute("SELECT role FROM organization_members WHERE organization_id = $1 AND user_id = $2",
                               {std::string(organization_id), std::string(user_id)});
  if (found.empty()) return std::nullopt;
  return parse_role(found.one().text(0));
}

Role require_member(db::Session& s, std::string_view organization_id, std::string_view user_id, Role minimum) {
  // Asked first because find_role gives nullopt both for a missing organization and for a
  // non-member.
  if (s.execute("SELECT 1 FROM organizations WHERE id = $1", {std::string(organization_id)}).empty()) {
    throw http::HttpError(404, "No encontramos la organización");
  }
  const auto role = find_role(s, organization_id, user_id);
  if (!role) throw http::HttpError(403, "No perteneces a esta organización");
  if (!at_least(*role, minimum)) throw http::HttpError(403, "No tienes permiso para realizar esta acción");
  return *role;
}

}  // namespace orvanta::organizations
