/*
 * Reads and writes accounts and one-time tokens with parameterised SQL. The functions run in the
 * session their caller passes, so several can share one transaction; ensure_user instead opens its
 * own. Accounts are looked up by id or by email_key, which is computed the same way on writing and
 * on reading, while the address itself is kept in a separate column. The current time comes in as
 * an argument where it is needed, so a caller can use one instant for a whole operation.
 */
#include "auth/store.hpp"

#include <stdexcept>

#include "auth/passwords.hpp"
#include "core/crypto.hpp"
#include "core/text.hpp"

namespace orvanta::auth {
namespace {

// Relies on column order: a query read through here must begin with id, first_name, last_name,
// email. Further columns start at index 4, as in find_credentials and find_profile.
User user_from(const db::Row& row) { return {row.text(0), row.text(1), row.text(2), row.text(3)}; }

}  // namespace

std::optional<User> find_user(db::Session& s, const std::string& user_id) {
  const auto found = s.execute("SELECT id, first_name, last_name, email FROM users WHERE id = $1", {user_id});
  if (found.empty()) return std::nullopt;
  return user_from(found.one());
}

std::optional<User> find_user_by_email(db::Session& s, std::string_view email) {
  const auto found =
      s.execute("SELECT id, first_name, last_name, email FROM users WHERE email_key = $1", {email_key(email)});
  if (found.empty()) return std::nullopt;
  return user_from(found.one());
}

User insert_user(db::Session& s, const Registration& r, bool verified, std::int64_t now) {
  // The id is made here rather than by the database, so the stored user can be returned without
  // reading the row back.
  User user{crypto::random_id(), trimmed(r.first_name), trimmed(r.last_name), trimmed(r.email)};
  // $8 fills both created_at and updated_at. An unverified account gets NULL in email_verified_at,
  // which mark_email_verified and find_profile take to mean not verified yet.
  s.execute(
      "INSERT INTO users (id, email, email_key, first_name, last_name, password_hash, email_verified_at, created_at,"
      " updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $8)",
      {user.id, user.email, email_key(r.email), user.first_name, user.last_name, hash_password(r.password),
       verified ? db::Param(now) : db::Param(nullptr), now});
  return user;
}

// An account that already has the address is returned as it stands: the names, password and
// `verified` passed in are then ignored. Otherwise the new account is inserted in the same
// transaction as the lookup.
User ensure_user(db::Database& db, const Registration& r, bool verified, std::int64_t now) {
  return db.transaction([&](db::Session& s) {
    if (auto found = find_user_by_email(s, r.email)) return *found;
    return insert_user(s, r, verified, now);
  });
}

void set_account_role(db::Session& s, const std::string& user_id, std::string_view role) {
  // Checked before the update, so an unknown role throws and leaves the row as it was.
  if (!is_account_role(role)) throw std::invalid_argument("unknown account role " + std::string(role));
  s.execute("UPDATE users SET account_role = $1 WHERE id = $2", {std::string(role), user_id});
}

bool email_taken(db::Session& s, std::string_view email) {
  return !s.execute("SELECT 1 FROM users WHERE email_key = $1", {email_key(email)}).empty();
}

std::optional<Credentials> find_credentials(db::Session& s, std::string_view email) {
  const auto found = s.execute("SELECT id, first_name, last_name, email, password_hash FROM users WHERE email_key = $1",
                               {email_key(email)});
  if (found.empty()) return std::nullopt;
  // The hash sits at index 4, just past the four columns user_from reads, and travels beside User
  // rather than inside it.
  return Credentials{user_from(found.one()), found.one().text(4)};
}

std::optional<std::string> find_password_hash(db::Session& s, const std::string& user_id) {
  const auto found = s.execute("SELECT password_hash FROM users WHERE id = $1", {user_id});
  if (found.empty()) return std::nullopt;
  return found.one().text(0);
}

void set_password_hash(db::Session& s, const std::string& user_id, const std::string& hash, std::int64_t now) {
  s.execute("UPDATE users SET password_hash = $1, updated_at = $2 WHERE id = $3", {hash, now, user_id});
}

void mark_email_verified(db::Session& s, const std::string& user_id, std::int64_t now) {
  // The IS NULL condition keeps the first verification time: a repeated call matches no row and
  // leaves updated_at alone too.
  s.execute("UPDATE users SET email_verified_at = $1, updated_at = $1 WHERE id = $2 AND email_verified_at IS NULL",
            {now, user_id});
}

std::optional<Profile> find_profile(db::Session& s, const std::string& user_id) {
  const auto found = s.execute(
      "SELECT id, first_name, last_name, email, phone, bio, account_role, email_verified_at, created_at FROM users"
      " WHERE id = $1",
      {user_id});
  if (found.empty()) return std::nullopt;
  const auto& row = found.one();
  // The verification time is reduced to a yes or no here; phone and bio stay optional because
  // their columns may be NULL.
  return Profile{user_from(row), row.optional_text(4), row.optional_text(5),
                 row.text(6),    !row.is_null(7),      row.integer(8)};
}

void update_profile(db::Session& s, const std::string& user_id, const ProfileChange& change, std::int64_t now) {
  // The four fields are overwritten together, so `change` must also carry the values that are
  // meant to stay the same.
  s.execute("UPDATE users SET first_name = $1, last_name = $2, phone = $3, bio = $4, updated_at = $5 WHERE id = $6",
            {change.first_name, change.last_name, db::nullable(change.phone), db::nullable(change.bio), now, user_id});
}

void insert_one_time_token(db::Session& s, std::string_view token, std::string_view purpose, const std::string& user_id,
                           std::int64_t now, std::int64_t expires_at) {
  s.execute(
      "INSERT INTO one_time_tokens (token_hash, purpose, user_id, created_at, expires_at) VALUES ($1, $2, $3, $4, $5)",
      {crypto::token_hash(token), std::string(purpose), user_id, now, expires_at});
}

std::optional<std::string> consume_one_time_token(db::Session& s, std::string_view token, std::string_view purpose,
                                                  std::int64_t now) {
  if (token.empty()) return std::nullopt;
  const std::string hash = crypto::token_hash(token);
  // The purpose is part of the match, so a token issued for one purpose cannot be spent on
  // another. Expiry is exclusive: a token with expires_at 1000 is found at 999 and no longer at
  // 1000.
  const auto found = s.execute(
      "SELECT user_id FROM one_time_tokens WHERE token_hash = $1 AND purpose = $2 AND used_at IS NULL"
      " AND expires_at > $3",
      {hash, std::string(purpose), now});
  if (found.empty()) return std::nullopt;
  // Two calls may both get past the SELECT. Repeating used_at IS NULL here lets one of them change
  // the row; the other affects 0 rows and returns nullopt below.
  const auto used =
      s.execute("UPDATE one_time_tokens SET used_at = $1 WHERE token_hash = $2 AND used_at IS NULL", {now, hash});
  if (used.affected != 1) return std::nullopt;
  return found.one().text(0);
}

void spend_one_time_tokens(db::Session& s, const std::string& user_id, std::string_view purpose, std::int64_t now) {
  // There is no expiry condition, so expired tokens are marked as well; rows already used keep
  // their original used_at.
  s.execute("UPDATE one_time_tokens SET used_at = $1 WHERE user_id = $2 AND purpose = $3 AND used_at IS NULL",
            {now, user_id, std::string(purpose)});
}

}  // namespace orvanta::auth
