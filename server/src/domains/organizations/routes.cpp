/*
 * Serves the organization calls: handlers parse the request, read and write through the store
 * functions in a database session, and answer with JSON built from the rows. A membership change
 * writes its row first, then publishes its event, then records the audit entry, all in one
 * transaction, so an exception from one step undoes the whole change. Handlers whose decision
 * depends on stored state, such as the last-admin rule, lock the organization before reading it.
 * Scoped handlers take the organization's id from access(c), which the route's guard has filled in
 * beforehand.
 */
#include "organizations/routes.hpp"

#include <string>
#include <variant>

#include "audit/log.hpp"
#include "auth/public/users.hpp"
#include "core/clock.hpp"
#include "core/text.hpp"
#include "db/database.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "module/domain_events.hpp"
#include "organizations/public/membership_events.hpp"
#include "organizations/public/scope.hpp"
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

// The organization record as the client keeps it: every feature flag and the caller's role.
json::object record_json(const OrganizationRecord& record) {
  // The role is the caller's own, taken from their membership row, so two members can get
  // different JSON for the same organization.
  return {
      {"id", record.id},
      {"name", record.name},
      {"slug", record.slug},
      {"description", http::nullable(record.description)},
      {"logoUrl", http::nullable(record.logo_url)},
      {"enabledFeatures", record.features.to_json()},
      {"role", role_name(record.role)},
  };
}

json::object member_json(const MemberRecord& member) {
  return {
      {"id", member.id},       {"firstName", member.first_name}, {"lastName", member.last_name},
      {"email", member.email}, {"role", role_name(member.role)},
  };
}

// Trimmed name, checked (absent or null counts as empty).
std::string name_from(const http::JsonFields& body) {
  // Trimming comes before the check, so a name of blanks only is refused as missing rather than
  // stored.
  std::string name = trimmed(body.text("name").value_or(""));
  http::refuse_if(check_name(name));
  return name;
}

// Trimmed description; absent, null or blank means none.
std::optional<std::string> description_from(const http::JsonFields& body) {
  const auto text = body.text("description");
  if (!text) return std::nullopt;
  std::string description = trimmed(*text);
  if (description.empty()) return std::nullopt;
  http::refuse_if(check_description(description));
  return description;
}

// An absent role takes the fallback when there is one: adding a member passes the default role,
// while changing a role passes nullopt and so answers 400. A role that is present but not on the
// ladder is refused even when a fallback exists.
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

// The record as its member sees it; the member was checked before the handler, so a missing
// one was removed since.
OrganizationRecord record_or_throw(db::Session& s, const std::string& organization_id, const std::string& user_id) {
  auto record = find_for_user(s, organization_id, user_id);
  if (!record) throw HttpError(404, text::not_found);
  // The explicit move takes the record out of the optional; returning *record alone would copy it.
  return std::move(*record);
}

// The member a call names, with their current role; 404 when they are not one.
Role target_role(db::Session& s, const std::string& organization_id, const std::string& member_id) {
  const auto role = find_role(s, organization_id, member_id);
  if (!role) throw HttpError(404, kUnknownMember);
  return *role;
}

// The flags a change switched, each with its new value.
json::object switched_features(const FeatureSet& before, const FeatureSet& after) {
  // With chat stored off and switched on by the request, the result is {"chat": true}. Flags that
  // kept their value are left out, so a request that switches nothing gives an empty object.
  json::object switched;
  for (const auto key : kFeatureKeys)
    if (before.on(key) != after.on(key)) switched[key] = after.on(key);
  return switched;
}

// Every handler is given the database and the events it announces membership changes on.
using Handler = http::Response (*)(db::Database&, const app::DomainEvents&, http::Context&);

http::Response list_organizations(db::Database& db, const app::DomainEvents&, http::Context& c) {
  const auto records = db.read([&](db::Session& s) { return list_for_user(s, c.user().user_id); });
  json::array list;
  for (const auto& record : records) list.push_back(record_json(record));
  return http::data_response(std::move(list));
}

// Creates the organization together with its first admin. The body is checked before the
// transaction opens, so a malformed request does not start one.
http::Response create_organization(db::Database& db, const app::DomainEvents& events, http::Context& c) {
  const http::JsonFields body(c.request.body, {"name", "slug", "description"});
  NewOrganization organization{name_from(body), trimmed(body.text("slug").value_or("")), description_from(body)};
  http::refuse_if(check_slug(organization.slug));
  const std::string& creator = c.user().user_id;
  try {
    const auto record = db.transaction([&](db::Session& s) {
      // Gives the clear 409 in the ordinary case. Two simultaneous requests can both get past it;
      // the insert that loses then raises the ConstraintViolation caught below.
      if (slug_taken(s, organization.slug)) throw HttpError(409, kSlugTaken);
      // One reading of the clock serves the organization, the membership, the event and the audit
      // entry, so their times agree.
      const auto now = system_now_ms();
      const std::string id = insert_organization(s, organization, now);
      // Must come before record_or_throw, which finds the organization through the caller's
      // membership and would answer 404 without this row. The admin role also gives the
      // organization the one admin that later changes must preserve.
      insert_member(s, id, creator, Role::admin, now);
      events.publish(s, MemberAdded{id, creator, Role::admin, now});
      audit::record(
          s, audit::actor_of(c),
          {"organization.created", id, "organization", id, {{"name", organization.name}, {"slug", organization.slug}}},
          now);
      return record_or_throw(s, id, creator);
    });
    return http::data_response(record_json(record), 201);
  } catch (const db::ConstraintViolation&) {
    throw HttpError(409, kSlugTaken);  // the same slug created at the same moment
  }
}

http::Response read_organization(db::Database& db, const app::DomainEvents&, http::Context& c) {
  // Reads the record again rather than relying on the guard, which established only the caller's
  // role and the organization's id.
  const auto record =
      db.transaction([&](db::Session& s) { return record_or_throw(s, access(c).organization_id, c.user().user_id); });
  return http::data_response(record_json(record));
}

http::Response read_members(db::Database& db, const app::DomainEvents&, http::Context& c) {
  const auto members = db.transaction([&](db::Session& s) { return list_members(s, access(c).organization_id); });
  json::array list;
  for (const auto& member : members) list.push_back(member_json(member));
  return http::data_response(std::move(list));
}

http::Response update_organization(db::Database& db, const app::DomainEvents&, http::Context& c) {
  const std::string& organization_id = access(c).organization_id;
  const std::string& caller = c.user().user_id;
  const auto record = db.transaction([&](db::Session& s) {
    // Taken before the stored record is read, because update_details writes both columns. Without
    // it, of two simultaneous edits, one to the name and one to the description, the later could
    // write back the old value of the field it left out.
    lock_organization(s, organization_id);
    const http::JsonFields body(c.request.body, {"name", "description"});
    const auto current = record_or_throw(s, organization_id, caller);
    // has() separates a field left out, which keeps its stored value, from one sent as null. A
    // null name becomes empty and is refused; a null or blank description clears the stored one.
    const std::string name = body.has("name") ? name_from(body) : current.name;
    const auto description = body.has("description") ? description_from(body) : current.description;
    const auto now = system_now_ms();
    update_details(s, organization_id, name, description, now);
    // Holds only the names of fields whose value really differs after trimming. Sending the stored
    // name again adds nothing, though the audit entry is still written, with an empty list.
    json::array changed;
    if (name != current.name) changed.emplace_back("name");
    if (description != current.description) changed.emplace_back("description");
    audit::record(s, audit::actor_of(c),
                  {"organization.updated", organization_id, "organization", organization_id, {{"changed", changed}}},
                  now);
    return record_or_throw(s, organization_id, caller);
  });
  return http::data_response(record_json(record));
}

http::Response update_features(db::Database& db, const app::DomainEvents&, http::Context& c) {
  const std::string& organization_id = access(c).organization_id;
  const auto record = db.transaction([&](db::Session& s) {
    // The body is merged into the stored flags and the whole set is saved, so the read and the
    // write must not interleave with another change. Otherwise two admins switching different
    // features could undo each other.
    lock_organization(s, organization_id);
    const auto stored = stored_features(s, organization_id);
    auto applied = apply_feature_map(stored, http::parse_json(c.request.body));
    // Throwing here leaves the transaction before save_features, so a body with one bad key
    // changes nothing, even if its other keys are valid.
    if (const auto* refusal = std::get_if<Refusal>(&applied)) throw HttpError(refusal->status, refusal->message);
    // The Refusal alternative has already been thrown, so the variant holds a FeatureSet and
    // std::get cannot fail.
    const auto& features = std::get<FeatureSet>(applied);
    const auto now = system_now_ms();
    save_features(s, organization_id, features, now);
    audit::record(s, audit::actor_of(c),
                  {"organization.features_updated", organization_id, "organization", organization_id,
                   switched_features(stored, features)},
                  now);
    return record_or_throw(s, organization_id, c.user().user_id);
  });
  return http::data_response(record_json(record));
}

// Takes no organization lock: adding a member cannot lower the number of admins, and a
// simultaneous duplicate is caught as a ConstraintViolation.
http::Response add_member(db::Database& db, const app::DomainEvents& events, http::Context& c) {
  const std::string& organization_id = access(c).organization_id;
  try {
    const auto member = db.transaction([&](db::Session& s) {
      const http::JsonFields body(c.request.body, {"userId", "role"});
      const std::string user_id = trimmed(body.text("userId").value_or(""));
      if (user_id.empty()) throw HttpError(400, "El ID del usuario es requerido");
      const Role role = role_from(body, default_member_role());
      // Checked before the insert so that an unknown ID gets its own 404 instead of whatever error
      // the write would raise.
      if (!auth::find_user(s, user_id)) throw HttpError(404, kUnknownUser);
      if (find_role(s, organization_id, user_id)) throw HttpError(409, kAlreadyMember);
      const auto now = system_now_ms();
      // Written before publishing, because followers of MemberAdded expect to read the new
      // membership in this same session.
      insert_member(s, organization_id, user_id, role, now);
      events.publish(s, MemberAdded{organization_id, user_id, role, now});
      audit::record(s, audit::actor_of(c),
                    {"member.added", organization_id, "user", user_id, {{"role", role_name(role)}}}, now);
      // The optional can be dereferenced because the user was found and the membership inserted
      // earlier in this transaction.
      return *find_member(s, organization_id, user_id);
    });
    return http::data_response(member_json(member), 201);
  } catch (const db::ConstraintViolation&) {
    throw HttpError(409, kAlreadyMember);  // added twice at the same moment
  }
}

// Changes one member's role, refusing to take it from the last admin. The path names the member
// and the body must name the role, as there is no default here.
http::Response change_member_role(db::Database& db, const app::DomainEvents& events, http::Context& c) {
  const std::string& organization_id = access(c).organization_id;
  const std::string member_id = c.params.text("memberId");
  const auto member = db.transaction([&](db::Session& s) {
    // Makes counting the admins and writing the role one step. If two admins were demoted at the
    // same moment, both calls could count 2 and both proceed, leaving none; with the lock the
    // second cannot count until the first has finished.
    lock_organization(s, organization_id);
    const http::JsonFields body(c.request.body, {"role"});
    const Role role = role_from(body, std::nullopt);
    // Read under the lock and before the update, so the event and the audit entry report the role
    // that was really replaced.
    const Role current = target_role(s, organization_id, member_id);
    // With one admin left, admin to manager is refused with 409, while admin to admin passes
    // because no admin is lost.
    if (leaves_without_admin(current, role, count_admins(s, organization_id))) throw HttpError(409, kLastAdmin);
    const auto now = system_now_ms();
    set_member_role(s, organization_id, member_id, role);
    // Asking for the role already held still runs the update and records an audit entry with equal
    // from and to, but followers hear nothing.
    if (role != current) events.publish(s, MemberRoleChanged{organization_id, member_id, current, role, now});
    audit::record(s, audit::actor_of(c),
                  {"user.role_changed",
                   organization_id,
                   "user",
                   member_id,
                   {{"from", role_name(current)}, {"to", role_name(role)}}},
                  now);
    return *find_member(s, organization_id, member_id);
  });
  return http::data_response(member_json(member));
}

// Removes a member under the same lock and last-admin rule as a role change. The caller is not
// compared with the member named, so admins may remove themselves while another admin remains.
http::Response remove_member(db::Database& db, const app::DomainEvents& events, http::Context& c) {
  const std::string& organization_id = access(c).organization_id;
  const std::string member_id = c.params.text("memberId");
  db.transaction([&](db::Session& s) {
    lock_organization(s, organization_id);
    // Read before the row is deleted, since the rule, the event and the audit entry all need the
    // role the member held.
    const Role current = target_role(s, organization_id, member_id);
    // nullopt stands for no role afterwards, so removing the only admin is refused just like
    // demoting them.
    if (leaves_without_admin(current, std::nullopt, count_admins(s, organization_id))) throw HttpError(409, kLastAdmin);
    const auto now = system_now_ms();
    // Deleted before publishing, so a follower that looks the member up no longer finds them; if
    // it throws, the row comes back with the rollback.
    delete_member(s, organization_id, member_id);
    events.publish(s, MemberRemoved{organization_id, member_id, current, now});
    audit::record(s, audit::actor_of(c),
                  {"user.removed", organization_id, "user", member_id, {{"role", role_name(current)}}}, now);
  });
  return http::no_content();
}

}  // namespace

void add_routes(http::Router& router, app::Services& services) {
  db::Database& db = services.db;
  // Binds a handler to the database and the events; both live as long as the server.
  auto add = [&router, &db, &events = services.events](const char* method, const char* pattern, Handler handler,
                                                       http::RouteOptions options) {
    // The handler pointer is copied because the parameter ends with this call, while the database
    // and the events are captured by reference and must outlive the router's use of the route.
    router.add(
        method, pattern, [&db, &events, handler](http::Context& c) { return handler(db, events, c); },
        std::move(options));
  };
  // These two calls name no organization, so being signed in is enough. Their handlers must not
  // call access(c), as no guard fills it in.
  add("GET", "/api/organizations", list_organizations, http::signed_in());
  add("POST", "/api/organizations", create_organization, http::signed_in());
  // The routes below name {orgId}, which the guard of scoped() reads from the path under exactly
  // that name. Reading is open from viewer up; changes need admin.
  add("GET", "/api/organizations/{orgId}", read_organization, scoped(db, Role::viewer));
  add("PATCH", "/api/organizations/{orgId}", update_organization, scoped(db, Role::admin));
  add("PATCH", "/api/organizations/{orgId}/features", update_features, scoped(db, Role::admin));
  add("GET", "/api/organizations/{orgId}/members", read_members, scoped(db, Role::viewer));
  add("POST", "/api/organizations/{orgId}/members", add_member, scoped(db, Role::admin));
  add("PATCH", "/api/organizations/{orgId}/members/{memberId}", change_member_role, scoped(db, Role::admin));
  add("DELETE", "/api/organizations/{orgId}/members/{memberId}", remove_member, scoped(db, Role::admin));
}

}  // namespace orvanta::organizations
