// The audit log's writer and readers on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "audit/log.hpp"
#include "backends.hpp"
#include "db/migrations.hpp"
#include "module/module.hpp"
#include "search/text.hpp"

namespace orvanta::audit {
namespace {
using testing::TestDatabase;

// Every test starts with a migrated database holding two users and two organizations. Entries are
// written in a transaction of their own and read back through the paged reader, so the tests see
// only what was committed.
class AuditLog : public ::testing::TestWithParam<db::Backend> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<TestDatabase>(GetParam());
    // The whole application's migrations run, because the tests need the users and organizations
    // tables beside the audit entries.
    db::migrate(db(), app::all_migrations(app::all_modules()));
    db().execute(
        "INSERT INTO users (id, email, email_key, first_name, last_name, password_hash, created_at, updated_at) "
        "VALUES ('u-ana', 'ana@x.test', 'ana@x.test', 'Ana', 'Ruiz', '-', 0, 0), "
        "('u-staff', 'sofia@x.test', 'sofia@x.test', 'Sofía', 'Herrera', '-', 0, 0)");
    db().execute(
        "INSERT INTO organizations (id, name, slug, enabled_features, created_at, updated_at) "
        "VALUES ('o-1', 'Iglesia Central', 'central', '{}', 0, 0), ('o-2', 'Seminario', 'seminario', '{}', 0, 0)");
  }
  db::Database& db() { return database_->db(); }

  void write(const Change& change, const Actor& actor = {"u-ana", std::nullopt, "10.0.0.7"}) {
    // The clock is advanced before each write, so entries get distinct, rising times and "newest
    // first" has a single right answer.
    db().transaction([&](db::Session& s) { record(s, actor, change, ++now_); });
  }
  EntryPage read(const Filter& filter, int page = 1, int limit = 20) {
    return db().read([&](db::Session& s) { return read_entries(s, filter, page, limit); });
  }
  static std::vector<std::string> actions(const EntryPage& page) {
    std::vector<std::string> codes;
    // The action codes alone are enough to check which entries came back and in what order.
    for (const auto& entry : page.entries) codes.push_back(entry.action);
    return codes;
  }

  std::unique_ptr<TestDatabase> database_;
  std::int64_t now_ = 1'700'000'000'000;
};

TEST_P(AuditLog, AnEntryIsWrittenWithItsChangeOrNotAtAll) {
  write({"organization.updated", "o-1", "organization", "o-1", {{"changed", boost::json::array{"name"}}}},
        {"u-ana", "u-staff", "10.0.0.7"});
  // The entry is recorded first and the exception follows in the same transaction, so the rollback
  // has to take the entry with it. The total of 1 below proves that only the earlier write stayed.
  EXPECT_THROW(db().transaction([&](db::Session& s) {
    record(s, {"u-ana", std::nullopt, std::nullopt}, {"user.removed", "o-1", "user", "u-x", {}}, 1);
    throw std::runtime_error("the change failed");
  }),
               std::runtime_error);

  const auto page = read({});
  ASSERT_EQ(page.total, 1);
  const auto& entry = page.entries.at(0);
  // now_ still holds the time of the single write(), since the failed transaction passed its own
  // time of 1.
  EXPECT_EQ(entry.created_at, now_);
  EXPECT_EQ(entry.user->first_name, "Ana");
  EXPECT_EQ(entry.impersonator->last_name, "Herrera");
  EXPECT_EQ(entry.organization->name, "Iglesia Central");
  EXPECT_EQ(entry.action, "organization.updated");
  EXPECT_EQ(entry.resource_type, "organization");
  EXPECT_EQ(entry.resource_id, "o-1");
  EXPECT_EQ(entry.ip_address, "10.0.0.7");
  EXPECT_EQ(boost::json::serialize(entry.details), R"({"changed":["name"]})");
}

TEST_P(AuditLog, TheSystemAndDeletedNamesShowAsMissing) {
  // The empty actor replaces the default one and stands for the system: no user, no impersonator,
  // no address.
  write({"user.suspended", std::nullopt, "user", "u-gone", {}}, {});
  // The organization is deleted before the entry naming it is written, and u-deleted was never a
  // user. Writing must accept both ids, and reading must leave the names empty instead of dropping
  // the entry.
  db().execute("DELETE FROM organizations WHERE id = 'o-2'");
  write({"billing.plan_changed", "o-2", "subscription", "o-2", {}}, {"u-deleted", std::nullopt, std::nullopt});
  const auto page = read({});
  ASSERT_EQ(page.entries.size(), 2u);
  for (const auto& entry : page.entries) {
    EXPECT_FALSE(entry.user) << entry.action;
    EXPECT_FALSE(entry.organization) << entry.action;
    EXPECT_FALSE(entry.ip_address) << entry.action;
    EXPECT_TRUE(entry.details.empty()) << entry.action;
  }
}

TEST_P(AuditLog, DetailsStaySmall) {
  // The value alone is as long as the limit, and the surrounding {"name":""} adds 11 bytes, so the
  // serialized details are over it.
  const Change large{
      "organization.created", "o-1", "organization", "o-1", {{"name", std::string(kMaxDetailsBytes, 'x')}}};
  EXPECT_THROW(write(large), std::length_error);
  // The refusal must also leave nothing stored.
  EXPECT_EQ(read({}).total, 0);
}

TEST_P(AuditLog, NewestFirstFilteredAndPaged) {
  write({"organization.created", "o-1", "organization", "o-1", {}});
  write({"member.added", "o-1", "user", "u-1", {}});
  write({"user.role_changed", "o-1", "user", "u-1", {}});
  write({"user.role_changed", std::nullopt, "user", "u-1", {}});  // a platform account
  write({"member.added", "o-2", "user", "u-2", {}});
  write({"user.removed", "o-1", "user", "u-1", {}});

  // The expected lists run from the last write to the first. As SQL wildcards, "user%" would match
  // three entries and "user_" would match "user." in the same three, so the empty results show
  // that both characters are escaped.
  const struct {
    const char* name;
    Filter filter;
    std::vector<std::string> actions;
  } cases[] = {
      {"everything",
       {},
       {"user.removed", "member.added", "user.role_changed", "user.role_changed", "member.added",
        "organization.created"}},
      {"one organization", {"o-1", ""}, {"user.removed", "user.role_changed", "member.added", "organization.created"}},
      {"an action in any letter case", {std::nullopt, "ROLE_"}, {"user.role_changed", "user.role_changed"}},
      {"both", {"o-2", "Member."}, {"member.added"}},
      {"wildcards are literal", {std::nullopt, "user%"}, {}},
      {"an underscore is literal", {std::nullopt, "user_"}, {}},
      {"a blank action filters nothing", {"o-2", "  "}, {"member.added"}},
  };
  for (const auto& c : cases) EXPECT_EQ(actions(read(c.filter)), c.actions) << c.name;

  // o-1 has four entries. With three to a page, page 2 holds only the oldest, and 4 / 3 rounds up
  // to two pages.
  const auto second = read({"o-1", ""}, 2, 3);
  EXPECT_EQ(actions(second), std::vector<std::string>{"organization.created"});
  EXPECT_EQ(second.page, 2);
  EXPECT_EQ(second.limit, 3);
  EXPECT_EQ(second.total, 4);
  EXPECT_EQ(second.total_pages, 2);
  // A page beyond the last is empty but still reports the true total, not an error.
  const auto past_the_end = read({}, 9, 20);
  EXPECT_TRUE(past_the_end.entries.empty());
  EXPECT_EQ(past_the_end.total, 6);
  // Out-of-range paging is brought within bounds.
  const auto clamped = read({}, 0, 1000);
  // Page 0 becomes 1 and a limit of 1000 becomes the maximum, on which all six entries fit.
  EXPECT_EQ(clamped.page, 1);
  EXPECT_EQ(clamped.limit, kMaxPageSize);
  EXPECT_EQ(clamped.total_pages, 1);
  // An overlong action filter is refused with an exception and not cut short.
  EXPECT_THROW(read({std::nullopt, std::string(10'000, 'a')}), search::SearchTooLong);
}

// Runs each test once for each backend that all_backends() supplies.
INSTANTIATE_TEST_SUITE_P(Backends, AuditLog, testing::all_backends(), testing::BackendName());

}  // namespace
}  // namespace orvanta::audit
