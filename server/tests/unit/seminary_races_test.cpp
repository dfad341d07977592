// Two requests claiming one thing at once, on SQLite and PostgreSQL: the assistant's last use of
// the month, and the time window of a timed quiz. The overlap is forced: the store lets the test
// run a competing claim, to its commit, after the first one has read what it decides on and before
// it writes. A store that reads and then writes would give the thing to both; the stores' single
// claiming statements give it to the competitor alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "auth/public/users.hpp"
#include "backends.hpp"
#include "core/clock.hpp"
#include "db/migrations.hpp"
#include "module/module.hpp"
#include "organizations/store.hpp"
#include "seminary/assistant/store.hpp"
#include "seminary/courses/store.hpp"
#include "seminary/quizzes/store.hpp"

namespace orvanta::seminary {
namespace {

class SeminaryRaces : public ::testing::TestWithParam<db::Backend> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<testing::TestDatabase>(GetParam());
    db::migrate(db(), app::all_migrations(app::all_modules()));
    const auto now = system_now_ms();
    organization_ =
        organizations::ensure_organization(db(), {"Iglesia", "iglesia", {}, organizations::FeatureSet::all_on()}, now);
    user_ = auth::ensure_user(db(), {"Ana", "Prueba", "ana@example.com", "contraseña-segura"}, true, now).id;
  }
  db::Database& db() { return database_->db(); }

  // Runs `claim` as the first request: in a transaction on PostgreSQL, as the calls do; on SQLite
  // statement by statement, since there a transaction holds the only write lock from its start and
  // nothing could come between its statements.
  template <typename Claim>
  auto first_request(Claim&& claim) {
    return GetParam() == db::Backend::postgres ? db().transaction(claim) : db().read(claim);
  }

  // A published quiz of one question in a lesson of a new course.
  std::string new_quiz() {
    return db().transaction([&](db::Session& s) {
      const auto now = system_now_ms();
      const auto course = insert_course(s, organization_, "curso", {"Curso", {}, "published"}, user_, now);
      const auto module = insert_module(s, course, {"Modulo", {}, 0}, now);
      const auto lesson = insert_lesson(s, course, module, {"Leccion", {}, "text", "Texto.", {}, {}, 0}, now);
      return insert_quiz(s, {organization_, lesson, "Quiz", 70, user_, {{"true_false", "¿Cierto?", {}, "true", {}, 1}}},
                         now);
    });
  }

  std::unique_ptr<testing::TestDatabase> database_;
  std::string organization_;
  std::string user_;
};

TEST_P(SeminaryRaces, TheLastUseOfTheMonthGoesToOneRequest) {
  struct Case {
    const char* name;
    std::string period;
    std::int64_t counted_before;
    std::int64_t limit;
  };
  const Case cases[] = {
      {"the first use of the month", "2026-01", 0, 1},
      {"the last use of the month", "2026-02", 4, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string& period = c.period;
    for (std::int64_t i = 0; i < c.counted_before; ++i)
      ASSERT_TRUE(db().transaction([&](db::Session& s) { return reserve_use(s, organization_, period, c.limit); }));

    std::optional<bool> competitor;
    const bool first = first_request([&](db::Session& s) {
      return reserve_use(s, organization_, period, c.limit, [&] {
        competitor =
            db().transaction([&](db::Session& other) { return reserve_use(other, organization_, period, c.limit); });
      });
    });
    EXPECT_EQ(competitor, true) << "the competitor commits first and counts";
    EXPECT_FALSE(first) << "the use was gone by the time the first request counted";
    EXPECT_EQ(db().read([&](db::Session& s) { return usage_of(s, organization_, period); }), c.limit);
  }
}

TEST_P(SeminaryRaces, OneWindowGoesToOneSubmission) {
  const std::string quiz = new_quiz();
  const std::int64_t started = system_now_ms() - 60'000;
  db().transaction([&](db::Session& s) { open_window(s, quiz, user_, started); });

  std::optional<std::optional<std::int64_t>> competitor;
  const auto first = first_request([&](db::Session& s) {
    return take_window(s, quiz, user_, [&] {
      competitor = db().transaction([&](db::Session& other) { return take_window(other, quiz, user_); });
    });
  });
  ASSERT_TRUE(competitor.has_value()) << "the competitor ran";
  EXPECT_EQ(*competitor, started) << "the competitor commits first and takes the window";
  EXPECT_EQ(first, std::nullopt) << "the window was gone by the time the first submission took it";
}

INSTANTIATE_TEST_SUITE_P(Backends, SeminaryRaces, testing::all_backends(), testing::BackendName());

}  // namespace
}  // namespace orvanta::seminary
