#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/database.hpp"

// What other domains may know of user accounts; the rest of auth/ is its own.
namespace orvanta::auth {

struct User {
  std::string id;
  std::string first_name;
  std::string last_name;
  std::string email;
};

struct Registration {
  std::string first_name;
  std::string last_name;
  std::string email;
  std::string password;
};

// The account with this id, or with this address in any letter case.
std::optional<User> find_user(db::Session& s, const std::string& user_id);
std::optional<User> find_user_by_email(db::Session& s, std::string_view email);

// Demo data: adds the account when its address is free; returns the user either way.
User ensure_user(db::Database& db, const Registration& registration, bool verified, std::int64_t now);

// Demo data: sets the account role of a user (the platform's superadmin). Throws
// std::invalid_argument for a role that is not one of the account roles.
void set_account_role(db::Session& s, const std::string& user_id, std::string_view role);

}  // namespace orvanta::auth
