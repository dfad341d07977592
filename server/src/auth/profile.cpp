/*
 * Serves the signed-in user's own profile and password change. Route handlers pull the named
 * fields from the JSON body and pass them to Profiles, which checks them, writes inside a
 * transaction and throws HttpError to refuse. Reading and updating both answer through
 * read_profile, so the two give the same JSON shape. The routes share ownership of Profiles,
 * whereas the database and token service are held by reference and must outlive it.
 */
#include "auth/profile.hpp"

#include <stdexcept>

#include "auth/passwords.hpp"
#include "auth/rules.hpp"
#include "community/iso_time.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"

namespace orvanta::auth {
namespace {

using http::HttpError;
namespace json = boost::json;

constexpr std::int64_t kMinute = 60 * 1000;

// Keeps an absent value in the JSON as an explicit null instead of dropping the key.
json::value optional_json(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  return json::value(*text);
}

// Positions follow the column list in read_profile, so the two must change together. The
// verification time itself isn't sent, only whether there is one.
json::object profile_json(const db::Row& row) {
  return {{"id", row.text(0)},
          {"firstName", row.text(1)},
          {"lastName", row.text(2)},
          {"email", row.text(3)},
          {"phone", optional_json(row.optional_text(4))},
          {"bio", optional_json(row.optional_text(5))},
          {"role", row.text(6)},
          {"emailVerified", !row.is_null(7)},
          {"createdAt", community::iso_time(row.integer(8))}};
}

json::object read_profile(db::Session& s, const std::string& user_id) {
  const auto found = s.execute(
      "SELECT id, first_name, last_name, email, phone, bio, account_role, email_verified_at, created_at FROM users"
      " WHERE id = $1",
      {user_id});
  // The account went away while its token was still valid.
  if (found.empty()) throw HttpError(401, http::text::unauthenticated);
  return profile_json(found.one());
}

}  // namespace

Profiles::Profiles(db::Database& db, TokenService& tokens, Clock clock)
    : db_(db), tokens_(tokens), clock_(std::move(clock)) {}

json::object Profiles::get(const std::string& user_id) {
  return db_.transaction([&](db::Session& s) { return read_profile(s, user_id); });
}

// Replaces all four fields, although the route is a PATCH: a body with only firstName is refused
// for the missing last name, and one without phone clears the stored phone.
json::object Profiles::update(const std::string& user_id, const ProfileInput& input) {
  auto checked = check_profile(input);
  if (auto* failure = std::get_if<std::string>(&checked)) throw HttpError(400, *failure);
  const auto& change = std::get<ProfileChange>(checked);
  auto param = [](const std::optional<std::string>& text) { return text ? db::Param(*text) : db::Param(nullptr); };
  return db_.transaction([&](db::Session& s) {
    s.execute("UPDATE users SET first_name = $1, last_name = $2, phone = $3, bio = $4, updated_at = $5 WHERE id = $6",
              {change.first_name, change.last_name, param(change.phone), param(change.bio), clock_(), user_id});
    // Reading back in the same transaction returns the row as stored. It also catches a deleted
    // account: the UPDATE then matches no row without failing, and read_profile throws the 401.
    return read_profile(s, user_id);
  });
}

// The cheap checks come first, then the stored hash is compared, and only then is the new one
// made; a refusal at any of these steps leaves the password and the sessions as they were.
void Profiles::change_password(const http::Principal& caller, const std::string& current_password,
                               const std::string& new_password) {
  if (current_password.empty()) throw HttpError(400, "La contraseña actual es obligatoria");
  if (auto failure = check_password(new_password)) throw HttpError(400, *failure);
  const auto stored = db_.execute("SELECT password_hash FROM users WHERE id = $1", {caller.user_id});
  if (stored.empty()) throw HttpError(401, http::text::unauthenticated);
  // Hashing is slow; it stays outside the transaction so no connection is held meanwhile.
  if (!verify_password(stored.one().text(0), current_password))
    throw HttpError(400, "La contraseña actual no es correcta");
  const std::string hash = hash_password(new_password);
  db_.transaction([&](db::Session& s) {
    s.execute("UPDATE users SET password_hash = $1, updated_at = $2 WHERE id = $3", {hash, clock_(), caller.user_id});
    // Whoever signed in elsewhere with the old password is signed out; this session stays.
    tokens_.revoke_others(s, caller.user_id, caller.session_id, "password changed");
  });
}

void add_profile_routes(http::Router& router, std::shared_ptr<Profiles> profiles) {
  const auto signed_in = http::signed_in();
  // Each attempt costs a password hash, and a stolen session could guess the password here.
  http::RouteOptions password_change = signed_in;
  // Allows 20 attempts per 15 minutes (900,000 ms) on the password route; signed_in was copied, so
  // the other two routes keep their own options.
  password_change.rate = http::RateRule{20, 15 * kMinute};

  router.add(
      "GET", "/api/users/me",
      [profiles](http::Context& c) { return http::data_response(profiles->get(c.user().user_id)); }, signed_in);

  router.add(
      "PATCH", "/api/users/me",
      [profiles](http::Context& c) {
        http::JsonFields body(c.request.body, {"firstName", "lastName", "phone", "bio"});
        const ProfileInput input{body.text("firstName"), body.text("lastName"), body.text("phone"), body.text("bio")};
        return http::data_response(profiles->update(c.user().user_id, input));
      },
      signed_in);

  router.add(
      "PATCH", "/api/users/me/password",
      [profiles](http::Context& c) {
        http::JsonFields body(c.request.body, {"currentPassword", "newPassword"});
        // A missing field becomes an empty string, so it is refused by the same checks as an empty
        // one.
        profiles->change_password(c.user(), body.text("currentPassword").value_or(""),
                                  body.text("newPassword").value_or(""));
        return http::data_response(nullptr);
      },
      password_change);
}

void set_account_role(db::Session& s, const std::string& user_id, std::string_view role) {
  if (!is_account_role(role)) throw std::invalid_argument("unknown account role " + std::string(role));
  // An unknown user id changes no row and raises nothing here; updated_at is left as it was.
  s.execute("UPDATE users SET account_role = $1 WHERE id = $2", {std::string(role), user_id});
}

}  // namespace orvanta::auth
