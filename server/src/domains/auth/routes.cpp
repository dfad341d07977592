/*
 * Turns requests under /api/auth and /api/users/me into calls on Accounts, TokenService and the
 * profile store, and their results into JSON answers. add_routes works out the cookie policy once;
 * the session handlers that set or clear the cookie keep a copy of it. Sign-up, sign-in and
 * refresh all end in session_answer, which writes an issued refresh token to both the body and the
 * cookie that refresh and sign-out later read. Refusals leave as a thrown HttpError, or as a ready
 * 401 response where the cookie may have to be cleared with it.
 */
#include "auth/routes.hpp"

#include <variant>

#include "auth/rules.hpp"
#include "auth/store.hpp"
#include "core/time.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"

namespace orvanta::auth {
namespace {

using http::Context;
using http::HttpError;
using http::JsonFields;
using http::Response;
namespace json = boost::json;

// Max-Age counts seconds while the token lifetimes are in milliseconds, hence the unit in the
// field name.
struct CookiePolicy {
  bool secure;
  std::int64_t max_age_s;
};

json::object user_json(const User& user) {
  return {{"id", user.id}, {"firstName", user.first_name}, {"lastName", user.last_name}, {"email", user.email}};
}

json::object profile_json(const Profile& profile) {
  auto object = user_json(profile.user);
  object["phone"] = http::nullable(profile.phone);
  object["bio"] = http::nullable(profile.bio);
  object["role"] = profile.account_role;
  object["emailVerified"] = profile.email_verified;
  object["createdAt"] = iso_time(profile.created_at);
  return object;
}

// The account went away while its token was still valid.
Profile profile_or_signed_out(std::optional<Profile> profile) {
  if (!profile) throw HttpError(401, http::text::unauthenticated);
  return std::move(*profile);
}

// Path=/api/auth makes the browser send the token to these routes and not to /api/users/me. A
// cookie is replaced only by one with the same name and path, so setting and clearing both go
// through here.
std::string refresh_cookie(const CookiePolicy& policy, const std::string& value, std::int64_t max_age_s) {
  std::string cookie(kRefreshCookie);
  cookie.append("=").append(value).append("; Path=/api/auth; HttpOnly; SameSite=Strict; Max-Age=");
  cookie.append(std::to_string(max_age_s));
  if (policy.secure) cookie.append("; Secure");
  return cookie;
}

// The answer to sign-up, sign-in and refresh: the tokens and the user.
Response session_answer(const CookiePolicy& policy, const User& user, const IssuedTokens& issued, int status = 200) {
  json::object data{{"user", user_json(user)}, {"accessToken", issued.access_token}};
  // Renewing by access token alone issues no refresh token; then neither the field nor the cookie
  // is written, and a cookie the browser already holds stays as it was.
  if (issued.refresh_token) data["refreshToken"] = *issued.refresh_token;
  auto response = http::data_response(std::move(data), status);
  // The browser edition keeps its refresh token only in this cookie, out of the page's reach.
  if (issued.refresh_token) response.set("set-cookie", refresh_cookie(policy, *issued.refresh_token, policy.max_age_s));
  return response;
}

// An empty value with Max-Age=0 makes the browser drop the cookie at once. It works on refusals as
// well as on successes, since it only adds a header to the response it is given.
Response clear_cookie(const CookiePolicy& policy, Response response) {
  response.set("set-cookie", refresh_cookie(policy, "", 0));
  return response;
}

Response message_answer(std::string_view message) { return http::data_response(json::object{{"message", message}}); }

void add_session_routes(http::Router& router, const CookiePolicy& policy, std::shared_ptr<Accounts> accounts,
                        std::shared_ptr<TokenService> tokens) {
  const http::RouteOptions sensitive{.rate = http::RateRule{30, 15 * kMinuteMs}};

  router.add("POST", "/api/auth/register",
             [accounts, policy](Context& c) {
               JsonFields body(c.request.body, {"firstName", "lastName", "email", "password"});
               // An absent field goes on as an empty string, so register_user has one case to
               // judge instead of two.
               Registration registration{body.text("firstName").value_or(""), body.text("lastName").value_or(""),
                                         body.text("email").value_or(""), body.text("password").value_or("")};
               auto [user, issued] = accounts->register_user(registration);
               return session_answer(policy, user, issued, 201);
             },
             {.rate = http::RateRule{50, 15 * kMinuteMs}});

  router.add("POST", "/api/auth/login", [accounts, policy](Context& c) {
    JsonFields body(c.request.body, {"email", "password"});
    const std::string email = body.required_text("email", "El correo electrónico es obligatorio");
    const std::string password = body.required_text("password", "La contraseña es obligatoria");
    if (password.empty()) throw HttpError(400, "La contraseña es obligatoria");
    auto [user, issued] = accounts->login(email, password, c.client);
    return session_answer(policy, user, issued);
  });

  // Three ways in: the refresh token in the body (the desktop shell) or in the cookie (the
  // browser edition), both rotating it; or, with neither, a still valid bearer access token
  // (the shell restoring its session), answered with a new access token only.
  router.add("POST", "/api/auth/refresh", [accounts, tokens, policy](Context& c) {
    std::optional<std::string> refresh_token;
    // An empty body is a normal request here, as the cookie or the bearer token may carry the
    // credential; parsing is skipped for it.
    if (!c.request.body.empty()) refresh_token = JsonFields(c.request.body, {"refreshToken"}).text("refreshToken");
    // The body wins over the cookie. Even an empty refreshToken in the body counts as given, so
    // the cookie is then left unread.
    const bool from_cookie = !refresh_token && c.request.cookie(kRefreshCookie).has_value();
    if (from_cookie) refresh_token = c.request.cookie(kRefreshCookie);

    std::optional<IssuedTokens> issued;
    // An empty token falls through to the bearer token. A non-empty one does not: when rotate
    // yields nothing, the answer is 401 even if the request also carries a valid access token.
    if (refresh_token && !refresh_token->empty())
      issued = tokens->rotate(*refresh_token);
    else if (auto bearer = http::bearer_token(c.request))
      issued = tokens->renew_access(std::string(*bearer));
    // The tokens name only a user id, so the account is looked up afterwards; if it is gone, the
    // new tokens are not sent and the caller gets the same 401 as for a bad token.
    const auto user = issued ? accounts->find(issued->user_id) : std::nullopt;
    if (!user) {
      auto refused = http::error_response(401, http::text::unauthenticated);
      // Only a refused token that came from the cookie clears it; a refused body token says
      // nothing about the cookie's own session.
      return from_cookie ? clear_cookie(policy, std::move(refused)) : refused;
    }
    return session_answer(policy, *user, *issued);
  });

  router.add("POST", "/api/auth/logout", [tokens, policy](Context& c) {
    if (!c.request.body.empty()) JsonFields(c.request.body, {});
    bool ended = false;
    // Both credentials are tried, not just the first that works, because the bearer token and the
    // cookie may belong to different sessions and signing out ends each of them. One success is
    // enough for the 204-style answer.
    if (auto bearer = http::bearer_token(c.request)) {
      if (auto principal = tokens->authenticate(*bearer)) {
        tokens->revoke_session(principal->session_id, "signed out");
        ended = true;
      }
    }
    if (auto cookie = c.request.cookie(kRefreshCookie); cookie && !cookie->empty()) {
      if (auto session = tokens->session_of_refresh_token(*cookie)) {
        tokens->revoke_session(*session, "signed out");
        ended = true;
      }
    }
    // An expired access token gets a 401 so that the client refreshes and repeats the sign-out.
    if (!ended) return clear_cookie(policy, http::error_response(401, http::text::unauthenticated));
    return clear_cookie(policy, http::no_content());
  });

  router.add(
      "POST", "/api/auth/forgot-password",
      [accounts](Context& c) {
        JsonFields body(c.request.body, {"email"});
        accounts->request_password_reset(body.required_text("email", "El correo electrónico es obligatorio"));
        return message_answer(
            "Si existe una cuenta con ese correo electrónico, recibirás un enlace para restablecer tu contraseña.");
      },
      sensitive);

  router.add(
      "POST", "/api/auth/reset-password",
      [accounts](Context& c) {
        JsonFields body(c.request.body, {"token", "password"});
        accounts->reset_password(body.text("token").value_or(""), body.text("password").value_or(""));
        return message_answer("Tu contraseña ha sido actualizada correctamente.");
      },
      sensitive);

  router.add(
      "GET", "/api/auth/verify-email/{token}",
      [accounts](Context& c) {
        accounts->verify_email(c.params.text("token"));
        return message_answer("Tu correo electrónico ha sido verificado correctamente.");
      },
      // The token in the path is a credential: the access log shows the pattern instead.
      http::RouteOptions{.rate = sensitive.rate, .secret_path = true});
}

// The handlers hold db by reference, so the database must outlive the router; accounts is shared
// and kept alive by the handlers themselves.
void add_profile_routes(http::Router& router, db::Database& db, std::shared_ptr<Accounts> accounts) {
  const auto signed_in = http::signed_in();
  // Each attempt costs a password hash, and a stolen session could guess the password here.
  http::RouteOptions password_change = signed_in;
  password_change.rate = http::RateRule{20, 15 * kMinuteMs};

  router.add(
      "GET", "/api/users/me",
      [&db](Context& c) {
        // The profile is read from the database on each request, so an account deleted after
        // sign-in ends in 401 here.
        const auto profile =
            profile_or_signed_out(db.read([&](db::Session& s) { return find_profile(s, c.user().user_id); }));
        return http::data_response(profile_json(profile));
      },
      signed_in);

  router.add(
      "PATCH", "/api/users/me",
      [&db](Context& c) {
        JsonFields body(c.request.body, {"firstName", "lastName", "phone", "bio"});
        // All four fields are passed on, given or not, so this PATCH replaces the whole set: a
        // body with only firstName and lastName clears phone and bio, and one with only phone is
        // refused for its missing first name.
        auto checked =
            check_profile({body.text("firstName"), body.text("lastName"), body.text("phone"), body.text("bio")});
        if (auto* failure = std::get_if<std::string>(&checked)) throw HttpError(400, *failure);
        // Update and read share one transaction, so the answer shows the row as this request left
        // it. The read also finds out whether the user still exists.
        const auto profile = db.transaction([&](db::Session& s) {
          update_profile(s, c.user().user_id, std::get<ProfileChange>(checked), system_now_ms());
          return profile_or_signed_out(find_profile(s, c.user().user_id));
        });
        return http::data_response(profile_json(profile));
      },
      signed_in);

  // Checks the current password, stores the new one and signs out every other session of the user.
  router.add(
      "PATCH", "/api/users/me/password",
      [accounts](Context& c) {
        JsonFields body(c.request.body, {"currentPassword", "newPassword"});
        accounts->change_password(c.user(), body.text("currentPassword").value_or(""),
                                  body.text("newPassword").value_or(""));
        return http::data_response(nullptr);
      },
      password_change);
}

}  // namespace

void add_routes(http::Router& router, app::Services& services, std::shared_ptr<Accounts> accounts,
                std::shared_ptr<TokenService> tokens, const TokenLifetimes& lifetimes) {
  // Fixed when the routes are added. Secure follows the configured public URL, because browsers do
  // not accept a Secure cookie over plain http from an ordinary host. A refresh lifetime of
  // 86,400,000 ms gives a Max-Age of 86,400 s.
  const CookiePolicy policy{services.config.public_url.starts_with("https://"), lifetimes.refresh_ms / 1000};
  // accounts is copied here because the next call still needs it; tokens has its last use and is
  // moved.
  add_session_routes(router, policy, accounts, std::move(tokens));
  add_profile_routes(router, services.db, std::move(accounts));
}

}  // namespace orvanta::auth
