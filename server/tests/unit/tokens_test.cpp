#include "auth/tokens.hpp"

#include <gtest/gtest.h>

#include "app/module.hpp"
#include "auth/users.hpp"
#include "backends.hpp"
#include "core/crypto.hpp"
#include "db/migrations.hpp"

namespace orvanta {
namespace {
using testing::TestDatabase;

class TokensTest : public ::testing::TestWithParam<db::Backend> {
 protected:
  void SetUp() override {
    crypto::initialise();
    database_ = std::make_unique<TestDatabase>(GetParam());
    db::migrate(db(), app::all_migrations(app::all_modules()));
    user_id_ = auth::ensure_user(db(), {"Ana", "García", "ana@example.com", "contraseña1"}, true, now_).id;
    tokens_ =
        std::make_unique<auth::TokenService>(db(), auth::TokenLifetimes{60'000, 3'600'000}, [this] { return now_; });
  }
  db::Database& db() { return database_->db(); }
  auth::IssuedTokens sign_in() {
    return db().transaction([&](db::Session& s) { return tokens_->start_session(s, user_id_); });
  }

  std::int64_t now_ = 1'700'000'000'000;
  std::unique_ptr<TestDatabase> database_;
  std::string user_id_;
  std::unique_ptr<auth::TokenService> tokens_;
};

TEST_P(TokensTest, RotationReplacesTheRefreshTokenAndKeepsTheSession) {
  const auto first = sign_in();
  ASSERT_TRUE(first.refresh_token);
  const auto second = tokens_->rotate(*first.refresh_token);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->session_id, first.session_id);
  EXPECT_NE(*second->refresh_token, *first.refresh_token);
  EXPECT_NE(second->access_token, first.access_token);
  EXPECT_TRUE(tokens_->authenticate(second->access_token));
  EXPECT_TRUE(tokens_->rotate(*second->refresh_token));
}

TEST_P(TokensTest, ReusingAReplacedTokenRevokesTheWholeSession) {
  const auto first = sign_in();
  const auto other_session = sign_in();
  const auto second = tokens_->rotate(*first.refresh_token);
  ASSERT_TRUE(second);
  // Someone replays the first token: refused, and the legitimate holder loses the session too.
  EXPECT_FALSE(tokens_->rotate(*first.refresh_token));
  EXPECT_FALSE(tokens_->rotate(*second->refresh_token));
  EXPECT_FALSE(tokens_->authenticate(second->access_token));
  EXPECT_FALSE(tokens_->authenticate(first.access_token));
  // Other sign-ins of the same user are untouched.
  EXPECT_TRUE(tokens_->authenticate(other_session.access_token));
  EXPECT_TRUE(tokens_->rotate(*other_session.refresh_token));
}

TEST_P(TokensTest, ExpiryUnknownTokensAndAccessRenewal) {
  const auto session = sign_in();
  EXPECT_FALSE(tokens_->rotate("not-a-token"));
  EXPECT_FALSE(tokens_->authenticate(""));
  EXPECT_FALSE(tokens_->authenticate(*session.refresh_token));  // a refresh token is no access token

  const auto renewed = tokens_->renew_access(session.access_token);
  ASSERT_TRUE(renewed);
  EXPECT_FALSE(renewed->refresh_token);
  EXPECT_EQ(renewed->session_id, session.session_id);

  now_ += 60'000;  // access tokens have expired, the refresh token has not
  EXPECT_FALSE(tokens_->authenticate(session.access_token));
  EXPECT_FALSE(tokens_->renew_access(renewed->access_token));
  const auto rotated = tokens_->rotate(*session.refresh_token);
  ASSERT_TRUE(rotated);
  now_ += 3'600'000;  // and now the refresh token too
  EXPECT_FALSE(tokens_->rotate(*rotated->refresh_token));
}

TEST_P(TokensTest, RevokedSessionsRefuseEverything) {
  const auto session = sign_in();
  tokens_->revoke_session(session.session_id, "signed out");
  EXPECT_FALSE(tokens_->authenticate(session.access_token));
  EXPECT_FALSE(tokens_->rotate(*session.refresh_token));
  EXPECT_FALSE(tokens_->renew_access(session.access_token));
}

TEST_P(TokensTest, OnlyHashesAreStored) {
  const auto session = sign_in();
  for (const char* sql : {"SELECT token_hash FROM access_tokens", "SELECT token_hash FROM refresh_tokens"})
    for (const auto& row : db().execute(sql).rows) {
      EXPECT_NE(row.text(0), session.access_token);
      EXPECT_NE(row.text(0), *session.refresh_token);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TokensTest, testing::all_backends(), testing::BackendName());

}  // namespace
}  // namespace orvanta
