/*
 * Drives a running server over HTTP through the life of an account: registration, sign-in, token
 * refresh, logout, mailed links and password changes. A test calls start() before anything else,
 * registers its own address, and then feeds the tokens of one answer into the next call, so the
 * order of the calls is part of what is tested. Where HTTP shows too little, the tests read the
 * server's output, take links from its mail, or shift times in the database instead of waiting.
 * The suite is parameterised, and the instantiation at the end repeats it on the database
 * backends.
 */
#include <gtest/gtest.h>

#include <thread>

#include "auth/tokens.hpp"
#include "server_fixture.hpp"

namespace {
using namespace orvanta::testing;
namespace json = boost::json;

// Adds nothing to ServerTest. It gives these tests a suite name of their own, which the
// instantiation at the end refers to.
class AuthFlow : public ServerTest {};

// Two sessions are open here: one from registration and one from login. The login session is
// passed along a chain (body, cookie, bearer), each refresh presenting what the previous one
// returned, and is then logged out. The registration session stays untouched until the end, to
// show that logout closes one session and not the account's others.
TEST_P(AuthFlow, RegisterLoginRefreshBothShapesAndLogout) {
  start();
  const auto registered = register_user("Ana@Example.com");
  // The address comes back with the capitals it was typed with, although the uniqueness check and
  // the login below ignore letter case.
  EXPECT_EQ(text(registered.at("user"), "email"), "Ana@Example.com");
  EXPECT_EQ(text(registered.at("user"), "firstName"), "Ana");
  // The exact size makes the test fail if a further field of the user ever slips into the answer.
  EXPECT_EQ(registered.at("user").as_object().size(), 4u);  // id, firstName, lastName, email

  // The address is unique whatever its letter case.
  auto again = post("/api/auth/register",
                    {{"firstName", "B"}, {"lastName", "C"}, {"email", "ana@EXAMPLE.com"}, {"password", kPassword}});
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.error(), "Ya existe una cuenta con ese correo electrónico");

  // This opens the second session. A failed login stops the test here, since everything below
  // reads its tokens.
  auto login = post("/api/auth/login", {{"email", "ana@example.com"}, {"password", kPassword}});
  ASSERT_EQ(login.status, 200) << login.body;
  const auto session = login.json().at("data");
  const std::string refresh = text(session, "refreshToken");
  EXPECT_EQ(text(session.at("user"), "id"), text(registered.at("user"), "id"));
  EXPECT_NE(login.headers["set-cookie"].find("HttpOnly"), std::string::npos);
  EXPECT_NE(login.headers["set-cookie"].find("SameSite=Strict"), std::string::npos);

  // Inside the shell: the refresh token in the body; it rotates.
  auto body_refresh = post("/api/auth/refresh", {{"refreshToken", refresh}});
  ASSERT_EQ(body_refresh.status, 200) << body_refresh.body;
  const auto rotated = body_refresh.json().at("data");
  EXPECT_NE(text(rotated, "refreshToken"), refresh);
  EXPECT_EQ(text(rotated.at("user"), "email"), "Ana@Example.com");

  // Browser edition: the cookie and no body; it rotates too and sets the new cookie.
  auto cookie_refresh =
      call("POST", "/api/auth/refresh", std::nullopt, {{"Cookie", "orvanta_refresh=" + text(rotated, "refreshToken")}});
  // The cookie carries the token from the body refresh, not the first one: that one is already
  // replaced, and sending it would test the handling of old tokens instead.
  ASSERT_EQ(cookie_refresh.status, 200) << cookie_refresh.body;
  const auto from_cookie = cookie_refresh.json().at("data");
  // The cookie and the body must hold the same new token, or the two ways of refreshing would
  // drift apart.
  EXPECT_NE(cookie_refresh.headers["set-cookie"].find("orvanta_refresh=" + text(from_cookie, "refreshToken")),
            std::string::npos);

  // Session restore in the shell: only the bearer access token; no new refresh token.
  const std::string access = text(from_cookie, "accessToken");
  auto bearer_refresh = call("POST", "/api/auth/refresh", std::nullopt, {{"Authorization", "Bearer " + access}});
  ASSERT_EQ(bearer_refresh.status, 200) << bearer_refresh.body;
  EXPECT_FALSE(bearer_refresh.json().at("data").as_object().contains("refreshToken"));
  EXPECT_EQ(text(bearer_refresh.json().at("data").at("user"), "email"), "Ana@Example.com");
  // The renewed token replaces the one presented, which no longer works.
  const std::string renewed = text(bearer_refresh.json().at("data"), "accessToken");
  // The old access token must fail as soon as its replacement is issued, without waiting for its
  // own expiry.
  EXPECT_EQ(call("GET", "/api/users/me", std::nullopt, {{"Authorization", "Bearer " + access}}).status, 401);

  auto logout = call("POST", "/api/auth/logout", std::nullopt, {{"Authorization", "Bearer " + renewed}});
  EXPECT_EQ(logout.status, 204);
  // The whole session is gone: its refresh token and every access token.
  EXPECT_EQ(post("/api/auth/refresh", {{"refreshToken", text(from_cookie, "refreshToken")}}).status, 401);
  EXPECT_EQ(call("POST", "/api/auth/refresh", std::nullopt, {{"Authorization", "Bearer " + renewed}}).status, 401);
  // A second logout is refused with 401, not answered 204 again, because its token no longer
  // belongs to a live session.
  EXPECT_EQ(call("POST", "/api/auth/logout", std::nullopt, {{"Authorization", "Bearer " + renewed}}).status, 401);
  // The other sign-in (from registration) still works.
  EXPECT_EQ(post("/api/auth/refresh", {{"refreshToken", text(registered, "refreshToken")}}).status, 200);

  // Nothing secret reached the log.
  const std::string log = server_->output();
  for (const std::string& secret : {std::string(kPassword), refresh, access, renewed, text(rotated, "accessToken")})
    EXPECT_EQ(log.find(secret), std::string::npos) << "log holds a secret";
}

// Failed sign-ins are counted by address, whatever its letter case: five failures for the
// lower-case spelling block the sixth attempt made in capitals. Another address, tried straight
// after from the same client, still gets 401 and not 429.
TEST_P(AuthFlow, WrongPasswordThenTooManyAttempts) {
  start();
  register_user("luis@example.com");
  // The five attempts must all answer 401, so the limit may not take effect before the sixth.
  // Changing the server's limit means changing this count.
  for (int i = 0; i < 5; ++i) {
    auto wrong = post("/api/auth/login", {{"email", "luis@example.com"}, {"password", "incorrecta"}});
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(wrong.error(), "Correo electrónico o contraseña incorrectos");
  }
  // Now even the right password waits.
  auto limited = post("/api/auth/login", {{"email", "LUIS@example.com"}, {"password", kPassword}});
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.error(), "Demasiadas solicitudes, espera un momento e inténtalo de nuevo");
  // An unknown address answers exactly like a wrong password.
  auto unknown = post("/api/auth/login", {{"email", "nadie@example.com"}, {"password", "incorrecta"}});
  EXPECT_EQ(unknown.status, 401);
  EXPECT_EQ(unknown.error(), "Correo electrónico o contraseña incorrectos");
}

// Presenting a replaced refresh token after the grace period ends the whole session, including the
// newer tokens that came from it.
TEST_P(AuthFlow, ReusedRefreshTokenRevokesTheSession) {
  start();
  const auto session = register_user("eva@example.com");
  const std::string first = text(session, "refreshToken");
  auto rotated = post("/api/auth/refresh", {{"refreshToken", first}});
  ASSERT_EQ(rotated.status, 200);
  const std::string second = text(rotated.json().at("data"), "refreshToken");
  // The first token was replaced longer ago than two tabs refreshing together would explain.
  database_->db().execute("UPDATE refresh_tokens SET rotated_at = rotated_at - $1 WHERE rotated_at IS NOT NULL",
                          {orvanta::auth::kRotationGraceMs});
  // If the rotation happened at time T, the row now says T minus the grace period, so this request
  // sees an age of at least the full period without any sleep.
  auto reused = post("/api/auth/refresh", {{"refreshToken", first}});
  EXPECT_EQ(reused.status, 401);
  // The second token was never used, so its refusal can only come from the session having been
  // revoked.
  EXPECT_EQ(post("/api/auth/refresh", {{"refreshToken", second}}).status, 401);
  const std::string access = text(rotated.json().at("data"), "accessToken");
  EXPECT_EQ(call("POST", "/api/auth/refresh", std::nullopt, {{"Authorization", "Bearer " + access}}).status, 401);
}

// Two tabs of the browser edition share the cookie; each may refresh at the same moment.
TEST_P(AuthFlow, TwoRefreshesAtOnceGetTheSamePairAndKeepTheSession) {
  start();
  const auto session = register_user("tabs@example.com");
  // Both threads send this same refresh token from registration. They only read the list, so they
  // can share it.
  const HeaderList cookie{{"Cookie", "orvanta_refresh=" + text(session, "refreshToken")}};
  HttpResult answers[2];
  {
    // The jthreads join at the end of the inner block, so both answers are complete before they
    // are read. Each thread writes its own array element, which is why no lock is needed.
    std::jthread a([&] { answers[0] = call("POST", "/api/auth/refresh", std::nullopt, cookie); });
    std::jthread b([&] { answers[1] = call("POST", "/api/auth/refresh", std::nullopt, cookie); });
  }
  ASSERT_EQ(answers[0].status, 200) << answers[0].body;
  ASSERT_EQ(answers[1].status, 200) << answers[1].body;
  const auto first = answers[0].json().at("data");
  const auto second = answers[1].json().at("data");
  EXPECT_EQ(text(first, "refreshToken"), text(second, "refreshToken"));
  EXPECT_EQ(text(first, "accessToken"), text(second, "accessToken"));
  // The whole header is compared, attributes included, so it does not matter which tab's cookie
  // the browser stores last.
  EXPECT_EQ(answers[0].headers["set-cookie"], answers[1].headers["set-cookie"]);
  // A moment later, once more: still the same pair, and the session lives on.
  const auto again = call("POST", "/api/auth/refresh", std::nullopt, cookie);
  // This is the third use of the same old token. Unlike in the reuse test, its rotation time is
  // not shifted, so it still falls within the grace period.
  ASSERT_EQ(again.status, 200) << again.body;
  EXPECT_EQ(text(again.json().at("data"), "refreshToken"), text(first, "refreshToken"));
  EXPECT_EQ(
      call("GET", "/api/users/me", std::nullopt, {{"Authorization", "Bearer " + text(first, "accessToken")}}).status,
      200);
  // The shared new token can itself be refreshed, so the repeated use of the old one did not
  // revoke the session.
  EXPECT_EQ(post("/api/auth/refresh", {{"refreshToken", text(first, "refreshToken")}}).status, 200);
}

// A new password, by a reset link or changed while signed in, ends every reset link mailed before.
TEST_P(AuthFlow, ANewPasswordEndsEveryResetLink) {
  start();
  struct Case {
    const char* email;
    bool by_link;  // else changed while signed in
  };
  // Each case registers its own account, so the links and the changed password of one cannot
  // affect the other.
  for (const Case& c : {Case{"enlace@example.com", true}, Case{"cambio@example.com", false}}) {
    SCOPED_TRACE(c.email);
    const auto session = register_user(c.email);
    // Two links are requested so that at least one is still unused when the password changes.
    for (int i = 0; i < 2; ++i) ASSERT_EQ(post("/api/auth/forgot-password", {{"email", c.email}}).status, 200);
    const auto links = mailed_links(c.email, "reset-password", 2);
    // The token lambda indexes into this list, so the test stops unless both links are there.
    ASSERT_EQ(links.size(), 2u);
    // The token is the last part of the path: a link ending in "/reset-password/abc" gives "abc".
    auto token = [&](std::size_t i) { return links[i].substr(links[i].rfind('/') + 1); };
    if (c.by_link) {
      ASSERT_EQ(post("/api/auth/reset-password", {{"token", token(1)}, {"password", "nueva-clave-1"}}).status, 200);
    } else {
      const auto changed =
          call("PATCH", "/api/users/me/password",
               json::serialize(json::object{{"currentPassword", kPassword}, {"newPassword", "nueva-clave-1"}}),
               {{"Authorization", "Bearer " + text(session, "accessToken")}});
      ASSERT_EQ(changed.status, 200) << changed.body;
    }
    // When the change was made by link, link 1 is the spent one and link 0 was never used. When it
    // was made while signed in, neither was used. The answer must be the same for all of them.
    for (std::size_t i = 0; i < links.size(); ++i) {
      const auto late = post("/api/auth/reset-password", {{"token", token(i)}, {"password", "otra-clave-2"}});
      EXPECT_EQ(late.status, 400) << "link " << i;
      EXPECT_EQ(late.error(), "El enlace para restablecer la contraseña no es válido o ha expirado");
    }
    // Signing in with the first new password also shows that neither late attempt replaced it.
    EXPECT_EQ(post("/api/auth/login", {{"email", c.email}, {"password", "nueva-clave-1"}}).status, 200);
  }
}

TEST_P(AuthFlow, PasswordResetAndEmailVerificationLinksWorkOnce) {
  start();
  const auto session = register_user("rosa@example.com");
  const std::string verify = mailed_link("rosa@example.com", "verify-email");
  // An empty link would give an empty token, and the calls below would then prove nothing about
  // real ones.
  ASSERT_FALSE(verify.empty());
  const std::string verify_token = verify.substr(verify.rfind('/') + 1);
  EXPECT_EQ(call("GET", "/api/auth/verify-email/" + verify_token).status, 200);
  auto twice = call("GET", "/api/auth/verify-email/" + verify_token);
  EXPECT_EQ(twice.status, 400);
  EXPECT_EQ(twice.error(), "El enlace de verificación no es válido o ha expirado");
  // The access log names the route, never the token (only the mailed link carries it).
  // The log is read from the server's output as it arrives: wait for the second call's line.
  EXPECT_TRUE(server_->wait_for_output("GET /api/auth/verify-email/{token} 400"));
  // The two calls were made one after the other, so once the 400 line has arrived the earlier 200
  // line is expected to be there too.
  const std::string log = server_->output();
  EXPECT_NE(log.find("GET /api/auth/verify-email/{token} 200"), std::string::npos);
  EXPECT_EQ(log.find("GET /api/auth/verify-email/" + verify_token), std::string::npos);

  // The same answer whether or not the address has an account.
  auto known = post("/api/auth/forgot-password", {{"email", "rosa@example.com"}});
  auto unknown = post("/api/auth/forgot-password", {{"email", "nadie@example.com"}});
  EXPECT_EQ(known.status, 200);
  // The bodies are compared as well as the status, since a different wording would reveal which
  // addresses have accounts.
  EXPECT_EQ(known.body, unknown.body);
  const std::string reset = mailed_link("rosa@example.com", "reset-password");
  ASSERT_FALSE(reset.empty());
  EXPECT_EQ(server_->output().find("mail to nadie@example.com"), std::string::npos);
  const std::string token = reset.substr(reset.rfind('/') + 1);

  // Five characters are below the minimum of eight. The refusal must not use up the link, because
  // the next call succeeds with the same token.
  auto short_password = post("/api/auth/reset-password", {{"token", token}, {"password", "corta"}});
  EXPECT_EQ(short_password.status, 400);
  EXPECT_EQ(short_password.error(), "La contraseña debe tener al menos 8 caracteres");
  EXPECT_EQ(post("/api/auth/reset-password", {{"token", token}, {"password", "nueva-clave-1"}}).status, 200);
  // This password is long enough, so the 400 comes from the spent token.
  EXPECT_EQ(post("/api/auth/reset-password", {{"token", token}, {"password", "otra-clave-2"}}).status, 400);

  EXPECT_EQ(post("/api/auth/login", {{"email", "rosa@example.com"}, {"password", kPassword}}).status, 401);
  EXPECT_EQ(post("/api/auth/login", {{"email", "rosa@example.com"}, {"password", "nueva-clave-1"}}).status, 200);
  // Sessions opened with the old password are over.
  EXPECT_EQ(post("/api/auth/refresh", {{"refreshToken", text(session, "refreshToken")}}).status, 401);
}

// Each body departs from an acceptable form in one place, so the message identifies the rule: 101
// letters against a limit of 100, seven password characters against a minimum of eight, a number
// where text belongs, or a field the form does not have. The address can be repeated between cases
// because none of them may create an account.
TEST_P(AuthFlow, RegistrationRulesAnswerTheFirstFailingRule) {
  start();
  struct Case {
    json::object body;
    int status;
    const char* error;
  };
  const Case cases[] = {
      {{{"firstName", ""}, {"lastName", "X"}, {"email", "a@example.com"}, {"password", kPassword}},
       400,
       "El nombre es obligatorio"},
      {{{"firstName", std::string(101, 'a')}, {"lastName", "X"}, {"email", "a@example.com"}, {"password", kPassword}},
       400,
       "El nombre no puede exceder 100 caracteres"},
      {{{"firstName", "A"}, {"lastName", "X"}, {"email", "no-es-correo"}, {"password", kPassword}},
       400,
       "Ingresa un correo electrónico válido"},
      {{{"firstName", "A"}, {"lastName", "X"}, {"email", "a@example.com"}, {"password", "1234567"}},
       400,
       "La contraseña debe tener al menos 8 caracteres"},
      {{{"firstName", 5}, {"lastName", "X"}, {"email", "a@example.com"}, {"password", kPassword}},
       400,
       "El campo «firstName» debe ser un texto"},
      {{{"firstName", "A"}, {"lastName", "X"}, {"email", "a@example.com"}, {"password", kPassword}, {"isAdmin", true}},
       400,
       "El campo «isAdmin» no se reconoce"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(json::serialize(c.body));
    auto answer = post("/api/auth/register", c.body);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.error(), c.error);
  }
}

// Runs the tests above once for each value of all_backends(), with BackendName() supplying the
// name of each variant. A new TEST_P in this suite needs no registration of its own.
INSTANTIATE_TEST_SUITE_P(Backends, AuthFlow, all_backends(), BackendName());

}  // namespace
