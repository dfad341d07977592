// Audit log benchmark: writes N entries through the writer (in transactions of 10,000), then
// reads the first page and a deep page, of everything and of one organization, and a page
// filtered by action; prints p50 and p99 of each read and the bytes per entry.
//   orvanta_audit_log_bench DATA_DIR [POSTGRES_URL] [ENTRIES] [ROUNDS]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "audit/log.hpp"
#include "bench_timing.hpp"
#include "db/database.hpp"
#include "db/migrations.hpp"
#include "module/module.hpp"

using namespace orvanta;

namespace {

constexpr int kOrganizations = 20;
constexpr int kUsers = 200;
constexpr int kBatch = 10'000;

// Wraps an index round the twenty organizations, so entry 43 belongs to org-3. The setup loop and
// the entries share this formula, which is why the ids always match.
std::string organization_id(int i) { return "org-" + std::to_string(i % kOrganizations); }

// Bytes the entries take on disk, with their indexes.
std::int64_t stored_bytes(db::Database& db, const std::string& sqlite_path) {
  // PostgreSQL counts this one table with its indexes, while the SQLite branch measures the whole
  // file, so a result has meaning as the difference between two calls.
  if (db.backend() == db::Backend::postgres)
    return db.execute("SELECT pg_total_relation_size('audit_entries')").one().integer(0);
  // In WAL mode recent pages sit in a separate file until a checkpoint copies them back; without
  // this step file_size would miss them.
  db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
  return static_cast<std::int64_t>(std::filesystem::file_size(sqlite_path));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DATA_DIR [POSTGRES_URL] [ENTRIES] [ROUNDS]\n", argv[0]);
    return 2;
  }
  const std::string sqlite_path = std::string(argv[1]) + "/audit-bench.db";
  const std::string url = argc > 2 ? argv[2] : "";
  const int entries = argc > 3 ? std::stoi(argv[3]) : 1'000'000;
  const int rounds = argc > 4 ? std::stoi(argv[4]) : 50;
  auto db = db::open({url, sqlite_path, 2, std::chrono::milliseconds(5000)});
  db::migrate(*db, app::all_migrations(app::all_modules()));
  db->transaction([](db::Session& s) {
    for (int i = 0; i < kOrganizations; ++i)
      s.execute(
          "INSERT INTO organizations (id, name, slug, enabled_features, created_at, updated_at) "
          "VALUES ($1, $2, $1, '{}', 0, 0)",
          {organization_id(i), "Iglesia " + std::to_string(i)});
    for (int i = 0; i < kUsers; ++i)
      s.execute(
          "INSERT INTO users (id, email, email_key, first_name, last_name, password_hash, created_at, updated_at) "
          "VALUES ($1, $2, $2, 'Ana', 'Ruiz', '-', 0, 0)",
          {"user-" + std::to_string(i), "u" + std::to_string(i) + "@bench.test"});
  });
  // Taken after the migrations and the parent rows, so that subtracting it later leaves just the
  // growth caused by the entries.
  const auto before = stored_bytes(*db, sqlite_path);

  const auto started = std::chrono::steady_clock::now();
  const std::int64_t base_time = 1'700'000'000'000;
  // std::min cuts the last batch short: 25,000 entries make batches starting at 0, 10,000 and
  // 20,000, the third with 5,000.
  for (int first = 0; first < entries; first += kBatch) {
    db->transaction([&](db::Session& s) {
      for (int i = first; i < std::min(entries, first + kBatch); ++i) {
        const audit::Actor actor{"user-" + std::to_string(i % kUsers), std::nullopt,
                                 "192.168.1." + std::to_string(i % 250)};
        // 7 and 200 share no factor, so 200 entries in a row touch 200 different members. Entry
        // 30, written by user-30, is about user-10 (210 % 200).
        const std::string member = "user-" + std::to_string((i * 7) % kUsers);
        // The three actions take turns, and as 3 and 20 share no factor each organization gets all
        // of them: org-3 has entry 3 (role changed), 23 (updated) and 43 (added). Times rise by
        // one per entry, so no two tie.
        if (i % 3 == 0)
          audit::record(
              s, actor,
              {"user.role_changed", organization_id(i), "user", member, {{"from", "member"}, {"to", "admin"}}},
              base_time + i);
        else if (i % 3 == 1)
          audit::record(s, actor, {"member.added", organization_id(i), "user", member, {{"role", "member"}}},
                        base_time + i);
        else
          audit::record(s, actor,
                        {"organization.updated",
                         organization_id(i),
                         "organization",
                         organization_id(i),
                         {{"changed", boost::json::array{"name"}}}},
                        base_time + i);
      }
    });
  }
  // The clock is read before stored_bytes runs, so the checkpoint does not weigh on the printed
  // write rate.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const auto bytes = stored_bytes(*db, sqlite_path) - before;
  std::printf("  wrote %d entries in %.1f s (%.0f entries/s), %.0f bytes per entry with indexes\n", entries, seconds,
              entries / seconds, static_cast<double>(bytes) / entries);

  // A log this size grew over months, long enough for PostgreSQL's autovacuum to have run (its
  // counts need the visibility map) and for the planners' statistics to be current.
  db->execute(db->backend() == db::Backend::postgres ? "VACUUM ANALYZE audit_entries" : "ANALYZE");

  const auto read = [&](const audit::Filter& filter, int page) {
    // The returned lambda copies filter and page because they are parameters of read and are gone
    // by the time it runs; db outlives it and stays a reference.
    return [&db, filter, page] { db->read([&](db::Session& s) { return audit::read_entries(s, filter, page, 20); }); };
  };
  // With 20 entries to a page, 1,000,000 entries make 50,000 pages and this is page 40,000.
  const int deep = entries / 20 * 8 / 10;  // 80 % of the way
  // One organization holds a twentieth of the entries: 50,000 of 1,000,000, or 2,500 pages, so
  // this is page 2,000.
  const int deep_in_organization = entries / kOrganizations / 20 * 8 / 10;
  bench::report_latency("everything, page 1", rounds, read({}, 1));
  bench::report_latency("everything, page " + std::to_string(deep), rounds, read({}, deep));
  bench::report_latency("one organization, page 1", rounds, read({organization_id(3), ""}, 1));
  bench::report_latency("one organization, page " + std::to_string(deep_in_organization), rounds,
                        read({organization_id(3), ""}, deep_in_organization));
  bench::report_latency("one organization, action \"ROLE\", page 1", rounds, read({organization_id(3), "ROLE"}, 1));
  bench::report_latency("action \"role\", page 1", rounds, read({std::nullopt, "role"}, 1));
  return 0;
}
