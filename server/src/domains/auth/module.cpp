#include "auth/module.hpp"

#include <memory>

#include "auth/accounts.hpp"
#include "auth/public/users.hpp"
#include "auth/routes.hpp"
#include "auth/settings.hpp"
#include "auth/tokens.hpp"
#include "db/database.hpp"
#include "mail/mailer.hpp"
#include "realtime/hub.hpp"

namespace orvanta::auth {
namespace {

const char* const kAccountsSchema = R"sql(
CREATE TABLE users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL,
  email_key TEXT NOT NULL UNIQUE,
  first_name TEXT NOT NULL,
  last_name TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  email_verified_at BIGINT,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE TABLE auth_sessions (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
  created_at BIGINT NOT NULL,
  revoked_at BIGINT,
  revoked_reason TEXT
);
CREATE INDEX auth_sessions_user ON auth_sessions (user_id);
CREATE TABLE refresh_tokens (
  token_hash TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES auth_sessions (id) ON DELETE CASCADE,
  created_at BIGINT NOT NULL,
  expires_at BIGINT NOT NULL,
  rotated_at BIGINT
);
CREATE INDEX refresh_tokens_session ON refresh_tokens (session_id);
CREATE TABLE access_tokens (
  token_hash TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES auth_sessions (id) ON DELETE CASCADE,
  expires_at BIGINT NOT NULL
);
CREATE INDEX access_tokens_session ON access_tokens (session_id);
CREATE TABLE one_time_tokens (
  token_hash TEXT PRIMARY KEY,
  purpose TEXT NOT NULL,
  user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
  created_at BIGINT NOT NULL,
  expires_at BIGINT NOT NULL,
  used_at BIGINT
);
CREATE INDEX one_time_tokens_user ON one_time_tokens (user_id);
)sql";

// What a user tells about themselves, and the account's role on the platform.
const char* const kProfileSchema = R"sql(
ALTER TABLE users ADD COLUMN phone TEXT;
ALTER TABLE users ADD COLUMN bio TEXT;
ALTER TABLE users ADD COLUMN account_role TEXT NOT NULL DEFAULT 'student'
  CHECK (account_role IN ('student', 'teacher', 'admin', 'superadmin'));
)sql";

// A session ends at the refresh lifetime counted from its sign-in or its last rotation; a
// replaced refresh token keeps the salt its successors were derived from, for the grace window.
const char* const kSessionEndSchema = R"sql(
ALTER TABLE auth_sessions ADD COLUMN ends_at BIGINT NOT NULL DEFAULT 0;
UPDATE auth_sessions SET ends_at = COALESCE(
  (SELECT MAX(r.expires_at) FROM refresh_tokens r WHERE r.session_id = auth_sessions.id), created_at);
ALTER TABLE refresh_tokens ADD COLUMN successor_salt TEXT;
)sql";

struct DemoUser {
  const char* first_name;
  const char* last_name;
  const char* email;
};

// Later domains give these people roles in the demo organization.
constexpr DemoUser kDemoUsers[] = {
    {"Ana", "García", "ana@demo.orvanta.test"},
    {"Carlos", "Méndez", "carlos@demo.orvanta.test"},
    {"Lucía", "Torres", "lucia@demo.orvanta.test"},
    {"Mateo", "Rivas", "mateo@demo.orvanta.test"},
};

}  // namespace

app::Module module() {
  return {
      "auth",
      {{"auth/001-accounts", kAccountsSchema, std::nullopt},
       {"auth/002-profile", kProfileSchema, std::nullopt},
       {"auth/003-session-end", kSessionEndSchema, std::nullopt}},
      [](http::Router& router, app::Services& services) {
        const auto lifetimes = read_token_lifetimes(services.config.settings);
        // The services live as long as the router's handlers, which refer to them.
        // Sockets opened with a session close when it ends, on every server.
        auto tokens = std::make_shared<TokenService>(
            services.db, lifetimes, system_now_ms,
            [&hub = services.hub](const EndedSessions& ended) { hub.end_sessions(ended.user_id, ended.session_ids); });
        auto accounts = std::make_shared<Accounts>(
            services.db, *tokens, services.mailer, [&services] { return services.public_url; }, services.limiters);
        add_routes(router, services, accounts, tokens, lifetimes);
        services.authenticator = [tokens](std::string_view token, http::TokenLookup lookup) {
          return lookup == http::TokenLookup::fresh ? tokens->authenticate_fresh(token) : tokens->authenticate(token);
        };
        // Sessions ended on another server stop being trusted here as soon as the news arrives.
        services.hub.on_sessions_ended([tokens](const std::vector<std::string>& ids) { tokens->forget_sessions(ids); });
      },
      [](app::SeedContext& seed) {
        std::string accounts;
        for (const auto& person : kDemoUsers) {
          ensure_user(seed.db, {person.first_name, person.last_name, person.email, seed.demo_password}, true,
                      system_now_ms());
          accounts += accounts.empty() ? "" : ", ";
          accounts += person.email;
        }
        seed.report.push_back("Cuentas de demostración: " + accounts);
        seed.report.push_back("Contraseña de las cuentas de demostración: " + seed.demo_password);
      },
  };
}

}  // namespace orvanta::auth
