/*
 * Serves the HTTP calls on organizations and their members. A handler reads the path and body and
 * does its database work in a single transaction, so checks, writes and the returned record belong
 * together. Calls on one organization pass require_member before touching its data, and those that
 * edit its details, features or existing members take lock_organization before that. Failures
 * leave as HttpError, thrown out of the transaction. add_routes binds the handlers to the database
 * and demands a signed-in caller, which their c.user() calls rely on.
 */
#include "organizations/routes.hpp"

#include <string>
#include <variant>

#include "auth/rules.hpp"
#include "core/clock.hpp"
#include "db/database.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "organizations/membership.hpp"
#include "organizations/rules.hpp"
#include "organizations/store.hpp"

namespace orvanta::organizations {
namespace {

namespace json = boost::json;
using http::HttpError;

constexpr const char* kSlugTaken = "Ya existe una organización con ese slug";
constexpr const char* kAlreadyMember = "El usuario ya es miembro de esta organización";
constexpr const char* kUnknownUser = "No existe un usuario con ese ID";
constexpr const char* kUnknownMember = "Ese usuario no es miembro de esta organización";
constexpr const char* kLastAdmin = "La organización debe conservar al menos un administrador";
constexpr const char* kBadRole = "El rol debe ser viewer, member, contributor, manager o admin";

using http::signed_in;

// A rule check returns nothing when the value passes and a message when it fails; that message
// becomes the text of a 400.
void require(const std::optional<std::string>& broken_rule) {
  if (broken_rule) throw HttpError(400, *broken_rule);
}

// Trimmed name, checked (absent or null counts as empty).
std::string name_from(const http::JsonFields& body) {
  std::string name = auth::trimmed(body.text("name").value_or(""));
  require(check_name(name));
  return name;
}

// Trimmed description; absent, null or blank means none.
std::optional<std::string> description_from(const http::JsonFields& body) {
  const auto text = body.text("description");
  if (!text) return std::nullopt;
  std::string description = auth::trimmed(*text);
  if (description.empty()) return std::nullopt;
  require(check_description(description));
  return description;
}

// A missing role takes the fallback, and without a fallback it is a 400. add_member falls back to
// member, while change_member_role passes std::nullopt because a change must name its role. A role
// that is present but unknown is refused in both cases, not replaced by the fallback.
Role role_from(const http::JsonFields& body, std::optional<Role> fallback) {
  const auto text = body.text("role");
  if (!text) {
    if (fallback) return *fallback;
    throw HttpError(400, "El rol es requerido");
  }
  const auto role = parse_role(*text);
  if (!role) throw HttpError(400, kBadRole);
  return *role;
}

// Reads the organization as this user sees it, so the answer to an edit carries the caller's view.
// Moving out of the local optional avoids the copy of the JSON object that returning *record would
// make.
json::object record_or_throw(db::Session& s, const std::string& organization_id, const std::string& user_id) {
  auto record = find_for_user(s, organization_id, user_id);
  if (!record) throw HttpError(403, "No perteneces a esta organización");
  return std::move(*record);
}

// The member a call names, with their current role; 404 when they are not one.
Role target_role(db::Session& s, const std::string& organization_id, const std::string& member_id) {
  const auto role = find_role(s, organization_id, member_id);
  if (!role) throw HttpError(404, kUnknownMember);
  return *role;
}

using Handler = http::Response (*)(db::Database&, http::Context&);

// Needs no require_member: list_for_user selects by the caller's id, so a user without memberships
// gets an empty list instead of an error.
http::Response list_organizations(db::Database& db, http::Context& c) {
  auto list = db.transaction([&](db::Session& s) { return list_for_user(s, c.user().user_id); });
  return http::data_response(std::move(list));
}

http::Response read_organization(db::Database& db, http::Context& c) {
  const std::string organization_id = c.params.text("orgId");
  auto record = db.transaction([&](db::Session& s) {
    // Without this check record_or_throw would report a missing organization as 403 instead of
    // 404.
    require_member(s, organization_id, c.user().user_id);
    return record_or_throw(s, organization_id, c.user().user_id);
  });
  return http::data_response(std::move(record));
}

http::Response read_members(db::Database& db, http::Context& c) {
  const std::string organization_id = c.params.text("orgId");
  auto list = db.transaction([&](db::Session& s) {
    require_member(s, organization_id, c.user().user_id);
    return list_members(s, organization_id);
  });
  return http::data_response(std::move(list));
}

http::Response create_organization(db::Database& db, http::Context& c) {
  const http::JsonFields body(c.request.body, {"name", "slug", "description"});
  NewOrganization organization{name_from(body), auth::trimmed(body.text("slug").value_or("")), description_from(body)};
  // Name and description were checked while being read; the slug is checked here, after trimming
  // and before a transaction is opened.
  require(check_slug(organization.slug));
  const std::string& creator = c.user().user_id;
  try {
    auto record = db.transaction([&](db::Session& s) {
      // Answers the ordinary duplicate. Two simultaneous requests can both pass this test, and
      // then the catch below gives the loser the same 409.
      if (slug_taken(s, organization.slug)) throw HttpError(409, kSlugTaken);
      const auto now = system_now_ms();
      const std::string id = insert_organization(s, organization, now);
      // The creator becomes admin in the same transaction, so a failure leaves no organization
      // without an admin. record_or_throw also needs this row, since it looks the record up
      // through the user.
      insert_member(s, id, creator, Role::admin, now);
      return record_or_throw(s, id, creator);
    });
    return http::data_response(std::move(record), 201);
  } catch (const db::ConstraintViolation&) {
    throw HttpError(409, kSlugTaken);  // the same slug created at the same moment
  }
}

http::Response update_organization(db::Database& db, http::Context& c) {
  const std::string organization_id = c.params.text("orgId");
  const std::string& caller = c.user().user_id;
  auto record = db.transaction([&](db::Session& s) {
    // Locked before the current record is read: fields the body leaves out are written back from
    // that record, so an edit landing between the read and the write would otherwise be undone.
    lock_organization(s, organization_id);
    require_member(s, organization_id, caller, Role::admin);
    // Parsed after the role check, so a caller who is not an admin gets 403 whatever the body
    // holds.
    const http::JsonFields body(c.request.body, {"name", "description"});
    auto current = record_or_throw(s, organization_id, caller);
    const std::string name = body.has("name") ? name_from(body) : std::string(current.at("name").as_string());
    std::optional<std::string> description;
    // Leaving the field out and sending it blank differ: a body with only a name keeps the stored
    // description, while a description of two spaces is trimmed to nothing, comes back as
    // std::nullopt and clears it.
    if (body.has("description")) {
      description = description_from(body);
    } else if (current.at("description").is_string()) {
      description = std::string(current.at("description").as_string());
    }
    update_details(s, organization_id, name, description, system_now_ms());
    return record_or_throw(s, organization_id, caller);
  });
  return http::data_response(std::move(record));
}

http::Response update_features(db::Database& db, http::Context& c) {
  const std::string organization_id = c.params.text("orgId");
  const std::string& caller = c.user().user_id;
  auto record = db.transaction([&](db::Session& s) {
    lock_organization(s, organization_id);
    require_member(s, organization_id, caller, Role::admin);
    // The body's map is applied to the stored flags, hence the lock above: two edits starting from
    // the same flags could lose one of them. Once a Refusal has been thrown, std::get can expect
    // the FeatureSet.
    auto applied = apply_feature_map(stored_features(s, organization_id), http::parse_json(c.request.body));
    if (const auto* refusal = std::get_if<Refusal>(&applied)) throw HttpError(refusal->status, refusal->message);
    save_features(s, organization_id, std::get<FeatureSet>(applied), system_now_ms());
    return record_or_throw(s, organization_id, caller);
  });
  return http::data_response(std::move(record));
}

http::Response add_member(db::Database& db, http::Context& c) {
  const std::string organization_id = c.params.text("orgId");
  try {
    auto member = db.transaction([&](db::Session& s) {
      require_member(s, organization_id, c.user().user_id, Role::admin);
      const http::JsonFields body(c.request.body, {"userId", "role"});
      const std::string user_id = auth::trimmed(body.text("userId").value_or(""));
      if (user_id.empty()) throw HttpError(400, "El ID del usuario es requerido");
      const Role role = role_from(body, Role::member);
      if (!user_exists(s, user_id)) throw HttpError(404, kUnknownUser);
      if (find_role(s, organization_id, user_id)) throw HttpError(409, kAlreadyMember);
      insert_member(s, organization_id, user_id, role, system_now_ms());
      return *find_member(s, organization_id, user_id);
    });
    return http::data_response(std::move(member), 201);
  } catch (const db::ConstraintViolation&) {
    throw HttpError(409, kAlreadyMember);  // added twice at the same moment
  }
}

http::Response change_member_role(db::Database& db, http::Context& c) {
  const std::string organization_id = c.params.text("orgId");
  const std::string member_id = c.params.text("memberId");
  auto member = db.transaction([&](db::Session& s) {
    // The admin count and the role change must happen under one lock. If two admins demoted each
    // other at the same moment, both calls could otherwise count two admins and both go through,
    // leaving none.
    lock_organization(s, organization_id);
    require_member(s, organization_id, c.user().user_id, Role::admin);
    const http::JsonFields body(c.request.body, {"role"});
    const Role role = role_from(body, std::nullopt);
    const Role current = target_role(s, organization_id, member_id);
    // Counted before the write, so the number still includes the target when they are an admin
    // now.
    if (leaves_without_admin(current, role, count_admins(s, organization_id))) throw HttpError(409, kLastAdmin);
    set_member_role(s, organization_id, member_id, role);
    return *find_member(s, organization_id, member_id);
  });
  return http::data_response(std::move(member));
}

http::Response remove_member(db::Database& db, http::Context& c) {
  const std::string organization_id = c.params.text("orgId");
  const std::string member_id = c.params.text("memberId");
  db.transaction([&](db::Session& s) {
    lock_organization(s, organization_id);
    // The caller must be an admin even when the member to remove is the caller.
    require_member(s, organization_id, c.user().user_id, Role::admin);
    const Role current = target_role(s, organization_id, member_id);
    // std::nullopt as the new role stands for leaving, so removal and demotion share the same
    // last-admin rule.
    if (leaves_without_admin(current, std::nullopt, count_admins(s, organization_id))) throw HttpError(409, kLastAdmin);
    delete_member(s, organization_id, member_id);
  });
  return http::no_content();
}

}  // namespace

void add_routes(http::Router& router, app::Services& services) {
  // Binds a handler to the database; every organization call needs a signed-in caller.
  auto add = [&router, &db = services.db](const char* method, const char* pattern, Handler handler) {
    // The stored lambda holds a reference to the database and a copy of the function pointer, so
    // the database must outlive the router; the add helper itself may go when this function
    // returns.
    router.add(
        method, pattern, [&db, handler](http::Context& c) { return handler(db, c); }, signed_in());
  };
  add("GET", "/api/organizations", list_organizations);
  add("POST", "/api/organizations", create_organization);
  add("GET", "/api/organizations/{orgId}", read_organization);
  add("PATCH", "/api/organizations/{orgId}", update_organization);
  add("PATCH", "/api/organizations/{orgId}/features", update_features);
  add("GET", "/api/organizations/{orgId}/members", read_members);
  add("POST", "/api/organizations/{orgId}/members", add_member);
  add("PATCH", "/api/organizations/{orgId}/members/{memberId}", change_member_role);
  add("DELETE", "/api/organizations/{orgId}/members/{memberId}", remove_member);
}

}  // namespace orvanta::organizations
