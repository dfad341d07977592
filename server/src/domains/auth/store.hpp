#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "auth/public/users.hpp"
#include "auth/rules.hpp"
#include "db/database.hpp"

namespace orvanta::auth {

// The account with its password hash, for signing in.
struct Credentials {
  User user;
  std::string password_hash;
};

// The signed-in user's own record.
struct Profile {
  User user;
  std::optional<std::string> phone;
  std::optional<std::string> bio;
  std::string account_role;
  bool email_verified;
  std::int64_t created_at;
};

// Checked input only: callers validate first. A taken address raises db::ConstraintViolation.
User insert_user(db::Session& s, const Registration& registration, bool verified, std::int64_t now);
bool email_taken(db::Session& s, std::string_view email);
std::optional<Credentials> find_credentials(db::Session& s, std::string_view email);
std::optional<std::string> find_password_hash(db::Session& s, const std::string& user_id);
void set_password_hash(db::Session& s, const std::string& user_id, const std::string& hash, std::int64_t now);
void mark_email_verified(db::Session& s, const std::string& user_id, std::int64_t now);

std::optional<Profile> find_profile(db::Session& s, const std::string& user_id);
void update_profile(db::Session& s, const std::string& user_id, const ProfileChange& change, std::int64_t now);

// One-time tokens (e-mail verification, password reset), stored by hash.
void insert_one_time_token(db::Session& s, std::string_view token, std::string_view purpose, const std::string& user_id,
                           std::int64_t now, std::int64_t expires_at);
// Marks a valid, unused token used and returns its user; nullopt when it is unknown, expired or
// spent (of two uses at once, one wins).
std::optional<std::string> consume_one_time_token(db::Session& s, std::string_view token, std::string_view purpose,
                                                  std::int64_t now);
// Marks every unused token of the user for that purpose used (e.g. all reset links).
void spend_one_time_tokens(db::Session& s, const std::string& user_id, std::string_view purpose, std::int64_t now);

}  // namespace orvanta::auth
