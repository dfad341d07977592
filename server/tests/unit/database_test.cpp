/*
 * Runs the database layer on the backends the suite is instantiated with, then checks two SQLite
 * locking rules on their own. The parameterized tests share a fixture that opens a TestDatabase
 * and migrates two tables into it, so each test starts with empty tables and its own record of
 * applied migrations. The SQLite tests open extra handles on the same file with very short lock
 * waits, so a writer that has to wait on the file fails quickly instead of hanging.
 */
#include "db/database.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "backends.hpp"
#include "db/migrations.hpp"

namespace orvanta {
namespace {
using testing::TestDatabase;

class DatabaseTest : public ::testing::TestWithParam<db::Backend> {
 protected:
  // Runs before each test. The order of the two migrations matters: parts refers to items, so
  // items has to be created first.
  void SetUp() override {
    database_ = std::make_unique<TestDatabase>(GetParam());
    db::migrate(db(),
                {{"test/001", "CREATE TABLE items (id TEXT PRIMARY KEY, n BIGINT, note TEXT)", std::nullopt},
                 {"test/002", "CREATE TABLE parts (id TEXT PRIMARY KEY, item_id TEXT NOT NULL REFERENCES items (id))",
                  std::nullopt}});
  }
  db::Database& db() { return database_->db(); }
  std::unique_ptr<TestDatabase> database_;
};

TEST_P(DatabaseTest, ParametersBindByNumberWhateverTheirOrder) {
  // The placeholders are out of order on purpose: $2 gives id the second value, "a", and $1 gives
  // n the first, 7. Binding by position would swap them.
  db().execute("INSERT INTO items (id, n, note) VALUES ($2, $1, $3)", {std::int64_t{7}, std::string("a"), nullptr});
  const auto row = db().execute("SELECT id, n, note FROM items WHERE n = $1", {std::int64_t{7}}).one();
  EXPECT_EQ(row.text(0), "a");
  EXPECT_EQ(row.integer(1), 7);
  EXPECT_TRUE(row.is_null(2));
  // Text that looks like SQL stays text.
  const std::string hostile = "x'); DROP TABLE items; --";
  // One value fills both columns because $1 appears twice. Reading it back through id and note
  // shows that quotes, semicolon and dashes were stored as data.
  db().execute("INSERT INTO items (id, note) VALUES ($1, $1)", {hostile});
  EXPECT_EQ(db().execute("SELECT note FROM items WHERE id = $1", {hostile}).one().text(0), hostile);
}

TEST_P(DatabaseTest, ConstraintsAndRollback) {
  db().execute("INSERT INTO items (id) VALUES ($1)", {std::string("a")});
  EXPECT_THROW(db().execute("INSERT INTO items (id) VALUES ($1)", {std::string("a")}), db::ConstraintViolation);
  // Foreign keys are enforced on both backends.
  EXPECT_THROW(db().execute("INSERT INTO parts (id, item_id) VALUES ('p', 'missing')"), db::ConstraintViolation);
  // The exception has to do two things: undo the insert of 'b' and reach the caller with its own
  // type.
  EXPECT_THROW(db().transaction([](db::Session& s) {
    s.execute("INSERT INTO items (id) VALUES ('b')");
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_TRUE(db().execute("SELECT 1 FROM items WHERE id = 'b'").empty());
  // Exactly one row is left to update: the second 'a' was refused and 'b' was rolled back.
  EXPECT_EQ(db().execute("UPDATE items SET n = 1").affected, 1);
}

TEST_P(DatabaseTest, MigrationsRunOnce) {
  // The fixture has already applied test/001, so that entry is skipped by its name even though its
  // SQL differs here; running it would fail because items exists. Only test/003 is new, hence 1.
  // The next call finds nothing new and returns 0.
  EXPECT_EQ(db::migrate(db(), {{"test/001", "CREATE TABLE items (x TEXT)", std::nullopt},
                               {"test/003", "CREATE TABLE more (x TEXT)", std::nullopt}}),
            1);
  EXPECT_EQ(db::migrate(db(), {{"test/003", "CREATE TABLE more (x TEXT)", std::nullopt}}), 0);
}

// A key written as the sequence key gets each backend's own counting column, which never gives a
// number twice, not even the newest one's after it was deleted.
TEST_P(DatabaseTest, SequenceKeyCountsWithoutReuse) {
  db::migrate(db(), {{"test/003", "CREATE TABLE events (id {sequence key}, note TEXT)", std::nullopt}});
  // Asks the backend's own catalog what was created, which shows that {sequence key} was replaced
  // before the statement ran.
  const auto declared = GetParam() == db::Backend::sqlite
                            ? db().execute("SELECT sql FROM sqlite_master WHERE name = 'events'").one().text(0)
                            : db().execute(
                                      "SELECT data_type || ' ' || is_identity || ' ' || identity_generation FROM "
                                      "information_schema.columns WHERE table_name = 'events' AND column_name = 'id'")
                                  .one()
                                  .text(0);
  EXPECT_EQ(declared, GetParam() == db::Backend::sqlite
                          ? "CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, note TEXT)"
                          : "bigint YES ALWAYS");

  const auto add = [&] { return db().execute("INSERT INTO events (note) VALUES ('x') RETURNING id").one().integer(0); };
  const auto first = add();
  const auto newest = add();
  EXPECT_LT(first, newest);
  // Deleting the highest id is the telling case: a plain SQLite integer key takes the highest
  // remaining id plus one, so after 1 and 2, deleting 2 would hand out 2 again.
  db().execute("DELETE FROM events WHERE id = $1", {newest});
  EXPECT_GT(add(), newest);
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseTest, testing::all_backends(), testing::BackendName());

// A separate handle holds the write lock from another thread while short_wait tries to write. Two
// promises fix the order: the main thread goes on only after the insert has taken the lock, and
// the writer commits only when told.
TEST(SqliteDatabase, LockedFileIsUnavailableAndRecovers) {
  TestDatabase database(db::Backend::sqlite);
  auto short_wait = db::open({"", database.data_dir() + "/orvanta.db", 2, std::chrono::milliseconds(50)});
  short_wait->execute("CREATE TABLE t (x INTEGER)");
  auto holder = db::open({"", database.data_dir() + "/orvanta.db", 1, std::chrono::milliseconds(50)});
  std::promise<void> locked, release;
  std::thread writer([&] {
    holder->transaction([&](db::Session& s) {
      s.execute("INSERT INTO t VALUES (1)");
      locked.set_value();
      release.get_future().wait();
    });
  });
  locked.get_future().wait();
  // This check is non-fatal so that the test goes on to release and join the writer; returning
  // early would destroy a joinable thread, which ends the process.
  EXPECT_THROW(short_wait->execute("INSERT INTO t VALUES (2)"), db::Unavailable);
  release.set_value();
  writer.join();
  EXPECT_NO_THROW(short_wait->execute("INSERT INTO t VALUES (3)"));
  // Rows 1 and 3 are there; the refused 2 left nothing behind.
  EXPECT_EQ(short_wait->execute("SELECT COUNT(*) FROM t").one().integer(0), 2);
}

// Transactions of one server wait for each other in turn, not on SQLite's busy handler: with a
// lock wait far shorter than the work, none fails.
TEST(SqliteDatabase, TransactionsOfOneProcessTakeTurns) {
  TestDatabase database(db::Backend::sqlite);
  auto pool = db::open({"", database.data_dir() + "/orvanta.db", 4, std::chrono::milliseconds(1)});
  pool->execute("CREATE TABLE t (x INTEGER)");
  std::vector<std::future<void>> writers;
  for (int w = 0; w < 4; ++w)
    writers.push_back(std::async(std::launch::async, [&pool] {
      // Each transaction writes first and then reads while still holding the lock, so the four
      // threads overlap for much longer than the 1 ms wait.
      for (int i = 0; i < 100; ++i)
        pool->transaction([](db::Session& s) {
          s.execute("INSERT INTO t VALUES (1)");
          s.execute("SELECT COUNT(*) FROM t");
        });
    }));
  // get() rethrows what a task threw, so a single failed transaction shows up here. 4 writers
  // times 100 inserts make the 400 rows counted below.
  for (auto& writer : writers) EXPECT_NO_THROW(writer.get());
  EXPECT_EQ(pool->execute("SELECT COUNT(*) FROM t").one().integer(0), 400);
}

}  // namespace
}  // namespace orvanta
