#pragma once
#include <boost/json/object.hpp>
#include <memory>
#include <string>

#include "auth/profile_rules.hpp"
#include "auth/tokens.hpp"
#include "core/clock.hpp"
#include "db/database.hpp"
#include "http/router.hpp"

namespace orvanta::auth {

// The signed-in user's own account: reading and editing the profile, changing the password.
// Throws http::HttpError with the sentence to show when a request is refused.
class Profiles {
 public:
  Profiles(db::Database& db, TokenService& tokens, Clock clock = system_now_ms);

  boost::json::object get(const std::string& user_id);
  boost::json::object update(const std::string& user_id, const ProfileInput& input);
  // Checks the current password (400 when wrong: the caller is signed in, so this is bad input,
  // not a lost session), stores the new one and signs out every other session of the user.
  void change_password(const http::Principal& caller, const std::string& current_password,
                       const std::string& new_password);

 private:
  db::Database& db_;
  TokenService& tokens_;
  Clock clock_;
};

// /api/users/me and /api/users/me/password.
void add_profile_routes(http::Router& router, std::shared_ptr<Profiles> profiles);

// Sets the account role of a user (demo data: the platform's superadmin). Throws
// std::invalid_argument for a role that is not one of the account roles.
void set_account_role(db::Session& s, const std::string& user_id, std::string_view role);

}  // namespace orvanta::auth
