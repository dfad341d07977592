/*
 * Handles the life of an account: sign-up, login, password reset and change, and e-mail
 * verification. Waking the mailer and announcing ended sessions wait until the transaction that
 * caused them has returned. Mailed links carry a one-time token stored with a purpose and an
 * expiry, and the purpose used to issue it must match the one used to consume it. Both ways of
 * setting a new password meet in replace_password, which also revokes sessions.
 */
#include "auth/accounts.hpp"
#include "core/time.hpp"

#include "auth/passwords.hpp"
#include "auth/rules.hpp"
#include "auth/store.hpp"
#include "core/crypto.hpp"
#include "http/errors.hpp"

namespace orvanta::auth {
namespace {

// One hour; the reset mail states it in words, so change both together.
constexpr std::int64_t kResetLifetime = 60 * kMinuteMs;
constexpr std::int64_t kVerifyLifetime = 48 * 60 * kMinuteMs;
constexpr const char* kWrongCredentials = "Correo electrónico o contraseña incorrectos";

using http::HttpError;

}  // namespace

Accounts::Accounts(db::Database& db, TokenService& tokens, mail::Mailer& mailer, BaseUrl base_url,
                   const http::LimiterFactory& limiters, Clock clock)
    : db_(db),
      tokens_(tokens),
      mailer_(mailer),
      base_url_(std::move(base_url)),
      clock_(clock),
      sign_in_throttle_(limiters),
      resets_by_address_(limiters("password reset links by e-mail address", 3, 60 * kMinuteMs)) {}

std::pair<User, IssuedTokens> Accounts::register_user(const Registration& r) {
  http::refuse_if(check_first_name(r.first_name));
  http::refuse_if(check_last_name(r.last_name));
  http::refuse_if(check_email(r.email));
  http::refuse_if(check_password(r.password));
  static constexpr const char* kTaken = "Ya existe una cuenta con ese correo electrónico";
  try {
    auto result = db_.transaction([&](db::Session& s) {
      // Answers the usual duplicate. Two sign-ups at once can both pass this test, and the
      // constraint violation caught below then gives the same 409.
      if (email_taken(s, r.email)) throw HttpError(409, kTaken);
      User user = insert_user(s, r, false, clock_());
      // Shares the transaction with insert_user, so the token is stored together with the user it
      // belongs to.
      send_verification(s, user);
      return std::pair{user, tokens_.start_session(s, user.id)};
    });
    // Called once the transaction has returned, when the queued mail is committed.
    mailer_.notify();
    return result;
  } catch (const db::ConstraintViolation&) {
    throw HttpError(409, kTaken);  // the same address signed up at the same moment
  }
}

std::pair<User, IssuedTokens> Accounts::login(const std::string& email, const std::string& password,
                                              const std::string& client) {
  const std::string key = email_key(email);
  // Tested before the lookup and the password check, so a throttled attempt costs neither.
  if (!sign_in_throttle_.allowed(key, client))
    throw HttpError(429, "Demasiadas solicitudes, espera un momento e inténtalo de nuevo");
  const auto found = db_.read([&](db::Session& s) { return find_credentials(s, key); });
  // An unknown address still goes through verify_against_dummy, and the comma then yields false.
  // Both failures share one path and one message, so the answer does not tell whether the account
  // exists.
  const bool ok = !found ? (verify_against_dummy(password), false) : verify_password(found->password_hash, password);
  if (!ok) {
    sign_in_throttle_.failed(key, client);
    throw HttpError(401, kWrongCredentials);
  }
  sign_in_throttle_.succeeded(key, client);
  auto issued = db_.transaction([&](db::Session& s) { return tokens_.start_session(s, found->user.id); });
  return {found->user, issued};
}

// Uses the caller's session, so the token is stored as part of the caller's transaction. The plain
// token is returned for the link.
std::string Accounts::issue_one_time(db::Session& s, const std::string& user_id, std::string_view purpose,
                                     std::int64_t lifetime_ms) {
  const auto now = clock_();
  std::string token = crypto::random_token();
  insert_one_time_token(s, token, purpose, user_id, now, now + lifetime_ms);
  return token;
}

void Accounts::send_verification(db::Session& s, const User& user) {
  const std::string link = base_url_() + "/verify-email/" + issue_one_time(s, user.id, "verify-email", kVerifyLifetime);
  mailer_.enqueue(
      s, {user.email, "Verifica tu correo electrónico",
          "Hola " + user.first_name + ",\n\nConfirma tu correo electrónico en Orvanta abriendo este enlace:\n" + link +
              "\n\nSi no creaste una cuenta, ignora este mensaje.\n",
          link});
}

void Accounts::request_password_reset(const std::string& email) {
  http::refuse_if(check_email(email));
  const std::string key = email_key(email);
  // Beyond a few links per hour for one address, further requests send nothing (and say the same).
  if (!resets_by_address_->try_record(key)) return;
  db_.transaction([&](db::Session& s) {
    const auto user = find_user_by_email(s, key);
    // An unknown address ends quietly, so the caller gets the same result as for a known one. The
    // attempt was already counted above, whether or not the account exists.
    if (!user) return;
    const std::string link =
        base_url_() + "/reset-password/" + issue_one_time(s, user->id, "reset-password", kResetLifetime);
    mailer_.enqueue(
        s, {user->email, "Restablece tu contraseña",
            "Hola " + user->first_name +
                ",\n\nPara elegir una nueva contraseña en Orvanta abre este enlace (vale durante una hora):\n" + link +
                "\n\nSi no lo pediste, ignora este mensaje; tu contraseña no cambia.\n",
            link});
  });
  mailer_.notify();
}

// keep names a session to spare: change_password passes the caller's own, while reset_password
// passes nothing and all are revoked. The returned sessions still have to be announced by the
// caller, after the commit.
EndedSessions Accounts::replace_password(db::Session& s, const std::string& user_id, const std::string& hash,
                                         const std::optional<std::string>& keep) {
  const auto now = clock_();
  set_password_hash(s, user_id, hash, now);
  // A reset link mailed before is for the old password: none of them may set another one.
  spend_one_time_tokens(s, user_id, "reset-password", now);
  // Whoever knew the old password is signed out everywhere (but where it was just changed).
  return keep ? tokens_.revoke_others(s, user_id, *keep, "password changed")
              : tokens_.revoke_all(s, user_id, "password reset");
}

void Accounts::reset_password(const std::string& token, const std::string& password) {
  // Checked before the token is consumed, so a refused password does not use up the link.
  http::refuse_if(check_password(password));
  const auto ended = db_.transaction([&](db::Session& s) {
    // Spending the link and setting the password share one transaction, so they take effect
    // together.
    const auto user_id = consume_one_time_token(s, token, "reset-password", clock_());
    if (!user_id) throw HttpError(400, "El enlace para restablecer la contraseña no es válido o ha expirado");
    return replace_password(s, *user_id, hash_password(password), std::nullopt);
  });
  tokens_.announce(ended);
}

void Accounts::change_password(const http::Principal& caller, const std::string& current_password,
                               const std::string& new_password) {
  if (current_password.empty()) throw HttpError(400, "La contraseña actual es obligatoria");
  http::refuse_if(check_password(new_password));
  const auto stored = db_.read([&](db::Session& s) { return find_password_hash(s, caller.user_id); });
  // A caller with no stored hash is answered as if not signed in.
  if (!stored) throw HttpError(401, http::text::unauthenticated);
  // 400, not 401, when wrong: the caller is signed in, so this is bad input, not a lost session.
  if (!verify_password(*stored, current_password)) throw HttpError(400, "La contraseña actual no es correcta");
  // Hashing is slow; it stays outside the transaction so no connection is held meanwhile.
  const std::string hash = hash_password(new_password);
  const auto ended =
      db_.transaction([&](db::Session& s) { return replace_password(s, caller.user_id, hash, caller.session_id); });
  tokens_.announce(ended);
}

void Accounts::verify_email(const std::string& token) {
  db_.transaction([&](db::Session& s) {
    // The token itself yields the user id, so the link needs no signed-in session.
    const auto user_id = consume_one_time_token(s, token, "verify-email", clock_());
    if (!user_id) throw HttpError(400, "El enlace de verificación no es válido o ha expirado");
    mark_email_verified(s, *user_id, clock_());
  });
}

std::optional<User> Accounts::find(const std::string& user_id) {
  return db_.read([&](db::Session& s) { return find_user(s, user_id); });
}

}  // namespace orvanta::auth
