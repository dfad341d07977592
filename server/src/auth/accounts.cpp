/*
 * Handles the account life cycle: sign-up, login, email verification and password reset. Input is
 * validated first, then database writes that belong together share one transaction, and the mailer
 * is woken only after it has ended. Mailed links carry one-time tokens, which issue_one_time
 * creates and consume_one_time spends. Addresses are matched by email_key, in lookups and in the
 * per-address limits alike.
 */
#include "auth/accounts.hpp"

#include "auth/passwords.hpp"
#include "auth/rules.hpp"
#include "core/crypto.hpp"
#include "http/errors.hpp"

namespace orvanta::auth {
namespace {

constexpr std::int64_t kMinute = 60 * 1000;
constexpr std::int64_t kResetLifetime = 60 * kMinute;
constexpr std::int64_t kVerifyLifetime = 48 * 60 * kMinute;
constexpr const char* kWrongCredentials = "Correo electrónico o contraseña incorrectos";

using http::HttpError;

void require(const std::optional<std::string>& failure) {
  if (failure) throw HttpError(400, *failure);
}

// Reads by position: a query feeding this must select id, first_name, last_name, email in that
// order, and further columns go after them, as the password hash does in login.
User user_from(const db::Row& row) { return {row.text(0), row.text(1), row.text(2), row.text(3)}; }

// Checked input only: callers validate first.
User insert_user(db::Session& s, const Registration& r, bool verified, std::int64_t now) {
  User user{crypto::random_id(), trimmed(r.first_name), trimmed(r.last_name), trimmed(r.email)};
  // $8 serves both created_at and updated_at, so a new row starts with the two equal.
  s.execute(
      "INSERT INTO users (id, email, email_key, first_name, last_name, password_hash, email_verified_at, created_at,"
      " updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $8)",
      {user.id, user.email, email_key(r.email), user.first_name, user.last_name, hash_password(r.password),
       verified ? db::Param(now) : db::Param(nullptr), now});
  return user;
}

}  // namespace

boost::json::object user_json(const User& user) {
  return {{"id", user.id}, {"firstName", user.first_name}, {"lastName", user.last_name}, {"email", user.email}};
}

Accounts::Accounts(db::Database& db, TokenService& tokens, mail::Mailer& mailer, BaseUrl base_url, Clock clock)
    : db_(db),
      tokens_(tokens),
      mailer_(mailer),
      base_url_(std::move(base_url)),
      clock_(clock),
      failures_by_address_(5, 15 * kMinute, clock),
      failures_by_peer_(20, 15 * kMinute, clock),
      resets_by_address_(3, 60 * kMinute, clock) {}

// The lookup gives the usual duplicate its 409; two sign-ups racing past it are settled by the
// database constraint, caught below with the same answer. User, queued mail and session share the
// transaction, so a failure in one leaves none of them.
std::pair<User, IssuedTokens> Accounts::register_user(const Registration& r) {
  require(check_first_name(r.first_name));
  require(check_last_name(r.last_name));
  require(check_email(r.email));
  require(check_password(r.password));
  static constexpr const char* kTaken = "Ya existe una cuenta con ese correo electrónico";
  try {
    auto result = db_.transaction([&](db::Session& s) {
      if (!s.execute("SELECT 1 FROM users WHERE email_key = $1", {email_key(r.email)}).empty())
        throw HttpError(409, kTaken);
      User user = insert_user(s, r, false, clock_());
      send_verification(s, user);
      return std::pair{user, tokens_.start_session(s, user.id)};
    });
    mailer_.notify();
    return result;
  } catch (const db::ConstraintViolation&) {
    throw HttpError(409, kTaken);  // the same address signed up at the same moment
  }
}

// Limits are checked before any password hashing, so a blocked address or peer is turned away
// cheaply, even with the right password.
std::pair<User, IssuedTokens> Accounts::login(const std::string& email, const std::string& password,
                                              const std::string& peer) {
  const std::string key = email_key(email);
  if (failures_by_address_.exceeded(key) || failures_by_peer_.exceeded(peer))
    throw HttpError(429, "Demasiadas solicitudes, espera un momento e inténtalo de nuevo");
  const auto found =
      db_.execute("SELECT id, first_name, last_name, email, password_hash FROM users WHERE email_key = $1", {key});
  // For an unknown address a dummy verification runs and the comma expression then yields false.
  // Without that work, a faster reply would tell unknown addresses apart from wrong passwords.
  const bool ok =
      found.empty() ? (verify_against_dummy(password), false) : verify_password(found.one().text(4), password);
  if (!ok) {
    failures_by_address_.record(key);
    failures_by_peer_.record(peer);
    throw HttpError(401, kWrongCredentials);
  }
  // Only the address count is reset; the peer's failures stay, so signing in to one account does
  // not give a peer fresh attempts on others.
  failures_by_address_.clear(key);
  User user = user_from(found.one());
  auto issued = db_.transaction([&](db::Session& s) { return tokens_.start_session(s, user.id); });
  return {user, issued};
}

// The table gets just the token's hash; the plain token exists only in the return value, which the
// caller puts in the mailed link.
std::string Accounts::issue_one_time(db::Session& s, const std::string& user_id, std::string_view purpose,
                                     std::int64_t lifetime_ms) {
  const auto now = clock_();
  std::string token = crypto::random_token();
  s.execute(
      "INSERT INTO one_time_tokens (token_hash, purpose, user_id, created_at, expires_at) VALUES ($1, $2, $3, $4, $5)",
      {token_hash(token), std::string(purpose), user_id, now, now + lifetime_ms});
  return token;
}

// Returns the user id, or nullopt for an empty, unknown, spent, expired or wrong-purpose token.
// Expiry is exclusive: a reset token issued at 1,000 ms expires at 3,601,000 and is refused from
// that millisecond on.
std::optional<std::string> Accounts::consume_one_time(db::Session& s, const std::string& token,
                                                      std::string_view purpose) {
  if (token.empty()) return std::nullopt;
  const auto now = clock_();
  const auto found = s.execute(
      "SELECT user_id FROM one_time_tokens WHERE token_hash = $1 AND purpose = $2 AND used_at IS NULL"
      " AND expires_at > $3",
      {token_hash(token), std::string(purpose), now});
  if (found.empty()) return std::nullopt;
  // Repeats the used_at test because two requests may both pass the SELECT; only the one whose
  // UPDATE changes a row gets the user id.
  const auto used = s.execute("UPDATE one_time_tokens SET used_at = $1 WHERE token_hash = $2 AND used_at IS NULL",
                              {now, token_hash(token)});
  if (used.affected != 1) return std::nullopt;
  return found.one().text(0);
}

void Accounts::send_verification(db::Session& s, const User& user) {
  const std::string link = base_url_() + "/verify-email/" + issue_one_time(s, user.id, "verify-email", kVerifyLifetime);
  mailer_.enqueue(
      s, {user.email, "Verifica tu correo electrónico",
          "Hola " + user.first_name + ",\n\nConfirma tu correo electrónico en Orvanta abriendo este enlace:\n" + link +
              "\n\nSi no creaste una cuenta, ignora este mensaje.\n",
          link});
}

// An unknown address returns normally, just as a known one does, and its request is counted before
// the lookup, so the limit works the same for both.
void Accounts::request_password_reset(const std::string& email) {
  require(check_email(email));
  const std::string key = email_key(email);
  // Beyond a few links per hour for one address, further requests send nothing (and say the same).
  if (!resets_by_address_.try_record(key)) return;
  db_.transaction([&](db::Session& s) {
    const auto found = s.execute("SELECT id, first_name, last_name, email FROM users WHERE email_key = $1", {key});
    if (found.empty()) return;
    const User user = user_from(found.one());
    const std::string link =
        base_url_() + "/reset-password/" + issue_one_time(s, user.id, "reset-password", kResetLifetime);
    mailer_.enqueue(
        s, {user.email, "Restablece tu contraseña",
            "Hola " + user.first_name +
                ",\n\nPara elegir una nueva contraseña en Orvanta abre este enlace (vale durante una hora):\n" + link +
                "\n\nSi no lo pediste, ignora este mensaje; tu contraseña no cambia.\n",
            link});
  });
  mailer_.notify();
}

// The new password is checked before the token is spent, so a refused one leaves the link usable.
// Spending the token, storing the hash and revoking sessions commit together.
void Accounts::reset_password(const std::string& token, const std::string& password) {
  require(check_password(password));
  db_.transaction([&](db::Session& s) {
    const auto user_id = consume_one_time(s, token, "reset-password");
    if (!user_id) throw HttpError(400, "El enlace para restablecer la contraseña no es válido o ha expirado");
    s.execute("UPDATE users SET password_hash = $1, updated_at = $2 WHERE id = $3",
              {hash_password(password), clock_(), *user_id});
    // Whoever knew the old password is signed out everywhere.
    tokens_.revoke_all(s, *user_id, "password reset");
  });
}

void Accounts::verify_email(const std::string& token) {
  db_.transaction([&](db::Session& s) {
    const auto user_id = consume_one_time(s, token, "verify-email");
    if (!user_id) throw HttpError(400, "El enlace de verificación no es válido o ha expirado");
    // The IS NULL test keeps the first verification time when a second link for the same user is
    // opened later; that link still succeeds.
    s.execute("UPDATE users SET email_verified_at = $1, updated_at = $1 WHERE id = $2 AND email_verified_at IS NULL",
              {clock_(), *user_id});
  });
}

std::optional<User> Accounts::find(const std::string& user_id) {
  const auto found = db_.execute("SELECT id, first_name, last_name, email FROM users WHERE id = $1", {user_id});
  if (found.empty()) return std::nullopt;
  return user_from(found.one());
}

// An existing account is returned untouched: the given names, password and verified flag count
// only when the user is created.
User ensure_user(db::Database& db, const Registration& r, bool verified, std::int64_t now) {
  return db.transaction([&](db::Session& s) {
    const auto found =
        s.execute("SELECT id, first_name, last_name, email FROM users WHERE email_key = $1", {email_key(r.email)});
    if (!found.empty()) return user_from(found.one());
    return insert_user(s, r, verified, now);
  });
}

}  // namespace orvanta::auth
