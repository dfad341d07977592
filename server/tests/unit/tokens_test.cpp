/*
 * Tests the life of a sign-in against a real database: tokens are issued, rotated, renewed,
 * trusted for a moment and revoked. The fixture owns the clock, so tests move time by adding to
 * now_ and the service sees it on its next call. Ended sessions are collected through the callback
 * given to the service. Each test runs once per database backend. Several tests sit exactly on a
 * time limit, so changing a comparison in the service from less-than to at-most shows up here.
 */
#include "auth/tokens.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "auth/public/users.hpp"
#include "backends.hpp"
#include "core/crypto.hpp"
#include "db/migrations.hpp"
#include "http/errors.hpp"
#include "module/module.hpp"

namespace orvanta {
namespace {
using testing::TestDatabase;

class TokensTest : public ::testing::TestWithParam<db::Backend> {
 protected:
  // The order matters: the tables must exist before the user is added, and the service comes last
  // because it works on that database.
  void SetUp() override {
    crypto::initialise();
    database_ = std::make_unique<TestDatabase>(GetParam());
    db::migrate(db(), app::all_migrations(app::all_modules()));
    user_id_ = auth::ensure_user(db(), {"Ana", "García", "ana@example.com", "contraseña1"}, true, now_).id;
    // The clock is read through the fixture at each call rather than copied, which is what lets a
    // test change now_ after the service is built.
    tokens_ = std::make_unique<auth::TokenService>(
        db(), auth::TokenLifetimes{kAccessMs, kRefreshMs}, [this] { return now_; },
        [this](const auth::EndedSessions& ended) { announced_.push_back(ended); });
  }
  db::Database& db() { return database_->db(); }
  auth::IssuedTokens sign_in() {
    // start_session works inside the caller's transaction, so the session is on file once this
    // returns.
    return db().transaction([&](db::Session& s) { return tokens_->start_session(s, user_id_); });
  }

  // Renews by the bearer token every 50 s, the chain's first token issued at `from`, until
  // refused; returns when (nullopt when still renewing at `give_up`).
  std::optional<std::int64_t> renew_until_refused(std::string access, std::int64_t give_up) {
    while (now_ < give_up) {
      // The step is shorter than the 60 s life of an access token. Each token is therefore still
      // live when it is renewed, and a refusal points to the end of the session and not to a token
      // that ran out.
      now_ += 50'000;
      const auto renewed = tokens_->renew_access(access);
      if (!renewed) return now_;
      EXPECT_FALSE(tokens_->authenticate(access)) << "the replaced token still works";
      access = renewed->access_token;
    }
    return std::nullopt;
  }

  // One minute and one hour. Tests below rely on the ratio: an access token can expire while its
  // refresh token still rotates.
  static constexpr std::int64_t kAccessMs = 60'000;
  static constexpr std::int64_t kRefreshMs = 3'600'000;
  std::int64_t now_ = 1'700'000'000'000;
  std::vector<auth::EndedSessions> announced_;
  std::unique_ptr<TestDatabase> database_;
  std::string user_id_;
  // Declared last so that it is destroyed first, while the database, clock and list it refers to
  // still exist.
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
  // The successor must rotate in turn, or the chain would end after one step.
  EXPECT_TRUE(tokens_->rotate(*second->refresh_token));
}

TEST_P(TokensTest, ReusingAReplacedTokenRevokesTheWholeSession) {
  const auto first = sign_in();
  // A control: the same user and the same moment, but a session of its own.
  const auto other_session = sign_in();
  const auto second = tokens_->rotate(*first.refresh_token);
  ASSERT_TRUE(second);
  now_ += auth::kRotationGraceMs;
  // Someone replays the first token: refused, and the legitimate holder loses the session too.
  EXPECT_FALSE(tokens_->rotate(*first.refresh_token));
  // This token was never used and is far from expiry, so only the replay just above can have ended
  // it. The access tokens fail for the same reason: the other session's, issued at the same moment
  // as the first, still works below.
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
  // Renewing by the access token hands out no refresh token, so the one from the sign-in stays in
  // force and is rotated further down.
  EXPECT_FALSE(renewed->refresh_token);
  EXPECT_EQ(renewed->session_id, session.session_id);

  now_ += 60'000;  // access tokens have expired, the refresh token has not
  EXPECT_FALSE(tokens_->authenticate(session.access_token));
  EXPECT_FALSE(tokens_->renew_access(renewed->access_token));
  const auto rotated = tokens_->rotate(*session.refresh_token);
  ASSERT_TRUE(rotated);
  // Exactly one lifetime after the rotation. The limit itself already counts as expired.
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
  // Rotating first puts two generations of secrets up for comparison with what the tables hold.
  const auto rotated = tokens_->rotate(*session.refresh_token);
  ASSERT_TRUE(rotated);
  const std::string secrets[] = {session.access_token, *session.refresh_token, rotated->access_token,
                                 *rotated->refresh_token};
  // The first query names its column twice so that both results have two columns and one loop can
  // read them. COALESCE turns a missing salt into empty text, since a token without a successor
  // may have none.
  for (const char* sql : {"SELECT token_hash, token_hash FROM access_tokens",
                          "SELECT token_hash, COALESCE(successor_salt, '') FROM refresh_tokens"})
    for (const auto& row : db().execute(sql).rows)
      for (const auto& secret : secrets) {
        EXPECT_NE(row.text(0), secret);
        EXPECT_NE(row.text(1), secret);
      }
}

// A bearer token alone renews only up to the session's end: one refresh lifetime after the
// sign-in, or after the last rotation of its refresh token.
TEST_P(TokensTest, BearerRenewalNeverPassesTheSessionsEnd) {
  struct Case {
    const char* name;
    std::optional<std::int64_t> rotate_after;
  };
  for (const Case& c : {Case{"never rotated", std::nullopt}, Case{"rotated after 25 minutes", 1'500'000}}) {
    SCOPED_TRACE(c.name);
    const auto session = sign_in();
    std::string access = session.access_token;
    std::int64_t end = now_ + kRefreshMs;
    if (c.rotate_after) {
      // The access token has long expired by now, but rotation needs only the refresh token. The
      // end moves with it: rotated at 25 minutes, the session lasts until minute 85 instead of 60.
      now_ += *c.rotate_after;
      const auto rotated = tokens_->rotate(*session.refresh_token);
      ASSERT_TRUE(rotated);
      access = rotated->access_token;
      end = now_ + kRefreshMs;
    }
    // The search goes on one more refresh lifetime past the expected end, so a renewal that never
    // stops gives nullopt instead of an endless loop.
    const auto refused_at = renew_until_refused(access, end + kRefreshMs);
    ASSERT_TRUE(refused_at) << "renewed past the session's end";
    // One hour is 72 steps of 50 s, so the last step lands exactly on the end and has to be the
    // one refused. An earlier refusal fails here, a later one on the next line.
    EXPECT_GE(*refused_at, end);
    EXPECT_LT(*refused_at, end + 50'000);
    now_ += kRefreshMs;  // the next case starts afresh
  }
}

TEST_P(TokensTest, BearerRenewalsAreLimitedPerSession) {
  // Access tokens that outlast the limit's window, so one token can wait it out.
  auth::TokenService tokens(db(), {auth::kRenewalWindowMs + kAccessMs, kRefreshMs}, [this] { return now_; });
  const auto start = [&] {
    return db().transaction([&](db::Session& s) { return tokens.start_session(s, user_id_); });
  };
  const auto busy = start();
  const auto other = start();
  std::string access = busy.access_token;
  // The clock stands still, so all these renewals fall in one window. Each uses the newest token,
  // because a renewal replaces the one before.
  for (int i = 0; i < auth::kRenewalsPerWindow; ++i) {
    const auto renewed = tokens.renew_access(access);
    ASSERT_TRUE(renewed) << "renewal " << i;
    access = renewed->access_token;
  }
  // Going over the limit throws an HTTP error, unlike an invalid token, which gives an empty
  // result. The caller can thus tell "wait" from "sign in again".
  try {
    tokens.renew_access(access);
    ADD_FAILURE() << "no limit";
  } catch (const http::HttpError& e) {
    EXPECT_EQ(e.status, 429);
  }
  EXPECT_TRUE(tokens.authenticate(access)) << "a refused renewal leaves the token as it was";
  EXPECT_TRUE(tokens.renew_access(other.access_token)) << "another session is not limited";
  // The token is now one window old but lives 60 s longer than that, so only the limit is being
  // tested.
  now_ += auth::kRenewalWindowMs;
  EXPECT_TRUE(tokens.renew_access(access));
}

// Two tabs of the browser edition share the refresh cookie and may both refresh at once.
TEST_P(TokensTest, AReplacedTokenGetsTheSameSuccessorsForAMoment) {
  struct Case {
    std::int64_t later;
    bool same_pair;
  };
  // The window is open up to its last millisecond and closed at exactly kRotationGraceMs. Each
  // case has its own sign-in, because the late ones destroy their session.
  for (const Case& c : {Case{0, true}, Case{auth::kRotationGraceMs - 1, true}, Case{auth::kRotationGraceMs, false},
                        Case{kAccessMs, false}}) {
    SCOPED_TRACE(c.later);
    const auto session = sign_in();
    const auto first = tokens_->rotate(*session.refresh_token);
    ASSERT_TRUE(first);
    now_ += c.later;
    // The old token again. Inside the window it must return the very pair issued before: a second,
    // different pair would leave two tabs with rival successors.
    const auto again = tokens_->rotate(*session.refresh_token);
    if (c.same_pair) {
      ASSERT_TRUE(again);
      EXPECT_EQ(again->access_token, first->access_token);
      EXPECT_EQ(again->refresh_token, first->refresh_token);
      EXPECT_EQ(again->session_id, session.session_id);
      EXPECT_TRUE(tokens_->authenticate(first->access_token));
      EXPECT_TRUE(tokens_->rotate(*first->refresh_token)) << "the successor still rotates";
    } else {
      // Outside the window it is a copied token: the whole family is revoked.
      EXPECT_FALSE(again);
      EXPECT_FALSE(tokens_->rotate(*first->refresh_token));
      EXPECT_FALSE(tokens_->authenticate(first->access_token));
    }
    now_ += kAccessMs;
  }
}

TEST_P(TokensTest, ConcurrentRotationsOfOneTokenShareTheSuccessors) {
  const auto session = sign_in();
  std::optional<auth::IssuedTokens> results[2];
  {
    // Each thread writes its own slot, and the block's end joins both, so the results are read
    // only after the two rotations are over.
    std::jthread a([&] { results[0] = tokens_->rotate(*session.refresh_token); });
    std::jthread b([&] { results[1] = tokens_->rotate(*session.refresh_token); });
  }
  ASSERT_TRUE(results[0]);
  ASSERT_TRUE(results[1]);
  EXPECT_EQ(results[0]->refresh_token, results[1]->refresh_token);
  EXPECT_EQ(results[0]->access_token, results[1]->access_token);
  EXPECT_TRUE(tokens_->authenticate(results[0]->access_token));
  // The second rotation must not be taken for a replay, which would have ended the session and
  // announced it.
  EXPECT_TRUE(announced_.empty());
}

// Every way a session ends is announced once committed, so its sockets can be closed.
TEST_P(TokensTest, EndedSessionsAreAnnounced) {
  struct Case {
    const char* name;
    std::function<void(const auth::IssuedTokens& a, const auth::IssuedTokens& b)> end;
    bool a_ends, b_ends;
  };
  const Case cases[] = {
      {"sign-out", [&](const auto& a, const auto&) { tokens_->revoke_session(a.session_id, "signed out"); }, true,
       false},
      {"reused refresh token",
       [&](const auto& a, const auto&) {
         // A failed ASSERT leaves only this lambda; the checks after c.end still run.
         ASSERT_TRUE(tokens_->rotate(*a.refresh_token));
         now_ += auth::kRotationGraceMs;
         EXPECT_FALSE(tokens_->rotate(*a.refresh_token));
       },
       true, false},
      {"password reset",
       [&](const auto&, const auto&) {
         // The transaction is the argument, so it has committed before announce runs. Announcing
         // inside it could close sockets for a change that is then rolled back.
         tokens_->announce(db().transaction([&](db::Session& s) { return tokens_->revoke_all(s, user_id_, "reset"); }));
       },
       true, true},
      {"password change",
       [&](const auto&, const auto& b) {
         // Session b is the one that made the change and is kept, so only a may appear in the
         // announcement.
         tokens_->announce(db().transaction(
             [&](db::Session& s) { return tokens_->revoke_others(s, user_id_, b.session_id, "changed"); }));
       },
       true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto a = sign_in();
    const auto b = sign_in();
    // Both tokens were in use just before: an end must reach tokens trusted moments ago.
    ASSERT_TRUE(tokens_->authenticate(a.access_token));
    ASSERT_TRUE(tokens_->authenticate(b.access_token));
    announced_.clear();
    c.end(a, b);
    EXPECT_EQ(tokens_->authenticate(a.access_token).has_value(), !c.a_ends);
    EXPECT_EQ(tokens_->authenticate(b.access_token).has_value(), !c.b_ends);
    std::vector<std::string> expected;
    if (c.a_ends) expected.push_back(a.session_id);
    if (c.b_ends) expected.push_back(b.session_id);
    // One announcement per event, even when it ends two sessions.
    ASSERT_EQ(announced_.size(), 1u);
    EXPECT_EQ(announced_[0].user_id, user_id_);
    auto ended = announced_[0].session_ids;
    // The order of the ids is not part of the contract, so both lists are sorted before they are
    // compared.
    std::sort(ended.begin(), ended.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ended, expected);
    // Ending it again announces nothing: it was over already.
    announced_.clear();
    tokens_->revoke_session(a.session_id, "signed out");
    EXPECT_TRUE(announced_.empty());
    db().execute("UPDATE auth_sessions SET revoked_at = 1 WHERE revoked_at IS NULL");  // the next case starts afresh
  }
}

// A token found valid is trusted for a few seconds without the database; what this process is
// not told of shows within that time, and at once to a fresh lookup.
TEST_P(TokensTest, TrustedTokensFollowChangesMadeElsewhere) {
  struct Case {
    const char* name;
    std::function<void(const auth::IssuedTokens&)> change;
    // True when the service can know by itself or was told; false when only the database has
    // changed.
    bool refused_at_once;
  };
  const Case cases[] = {
      {"session ended by another server",
       [&](const auto& t) {
         db().execute("UPDATE auth_sessions SET revoked_at = 1 WHERE id = $1", {t.session_id});
         tokens_->forget_sessions({t.session_id});  // the news of it, through the fan-out
       },
       true},
      {"token expired", [&](const auto&) { now_ += kAccessMs; }, true},
      {"session revoked behind the server's back",
       [&](const auto& t) { db().execute("UPDATE auth_sessions SET revoked_at = 1 WHERE id = $1", {t.session_id}); },
       false},
      {"token removed behind the server's back",
       [&](const auto& t) { db().execute("DELETE FROM access_tokens WHERE session_id = $1", {t.session_id}); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto t = sign_in();
    // This puts the token among the trusted ones. Without it the next lookup would go to the
    // database and the delay would never be tested.
    ASSERT_TRUE(tokens_->authenticate(t.access_token));
    c.change(t);
    if (c.refused_at_once) {
      EXPECT_FALSE(tokens_->authenticate(t.access_token));
      continue;
    }
    // The fresh lookup sees the change at once. The ordinary one is only required to see it after
    // kTokenRecheckMs, and what it answers in between is deliberately not checked.
    EXPECT_FALSE(tokens_->authenticate_fresh(t.access_token));
    now_ += auth::kTokenRecheckMs;
    EXPECT_FALSE(tokens_->authenticate(t.access_token));
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, TokensTest, testing::all_backends(), testing::BackendName());

}  // namespace
}  // namespace orvanta
