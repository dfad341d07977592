/*
 * Brings the schema up to date by running each unrecorded migration and noting its id in
 * schema_migrations. A first transaction makes sure that table exists; then each migration gets
 * its own transaction, which checks the table, runs the script and records the id. A failure
 * therefore keeps the earlier migrations and undoes only the current one.
 */
#include "db/migrations.hpp"

#include <chrono>
#include <string_view>

namespace orvanta::db {
namespace {

constexpr std::string_view kSequenceKey = "{sequence key}";

// The SQL a migration runs on this backend, the sequence key spelt the backend's way.
std::string sql_for(const Migration& migration, Backend backend) {
  std::string sql = backend == Backend::postgres && migration.postgres_sql ? *migration.postgres_sql : migration.sql;
  const std::string_view key = backend == Backend::postgres ? "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY"
                                                            : "INTEGER PRIMARY KEY AUTOINCREMENT";
  // The search resumes behind the inserted text: in "seq {sequence key}," on SQLite the marker is
  // at 4 and the next search starts at 4 + 33 = 37, the comma.
  for (auto at = sql.find(kSequenceKey); at != std::string::npos; at = sql.find(kSequenceKey, at + key.size()))
    sql.replace(at, kSequenceKey.size(), key);
  return sql;
}

}  // namespace

int migrate(Database& db, const std::vector<Migration>& migrations) {
  db.transaction([](Session& s) {
    // Serialises concurrent starts on PostgreSQL; SQLite's IMMEDIATE transaction already does.
    if (s.backend() == Backend::postgres) s.execute("SELECT pg_advisory_xact_lock(7349122)");
    s.execute("CREATE TABLE IF NOT EXISTS schema_migrations (id TEXT PRIMARY KEY, applied_at BIGINT NOT NULL)");
  });
  int applied = 0;
  for (const auto& migration : migrations) {
    const bool ran = db.transaction([&](Session& s) {
      if (s.backend() == Backend::postgres) s.execute("SELECT pg_advisory_xact_lock(7349122)");
      // Asked only after the lock is held: a server that waited finds the id recorded by the other
      // and skips the script.
      if (!s.execute("SELECT 1 FROM schema_migrations WHERE id = $1", {migration.id}).empty()) return false;
      s.execute_script(sql_for(migration, s.backend()));
      const auto now =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
              .count();
      s.execute("INSERT INTO schema_migrations (id, applied_at) VALUES ($1, $2)",
                {migration.id, static_cast<std::int64_t>(now)});
      return true;
    });
    if (ran) ++applied;
  }
  return applied;
}

}  // namespace orvanta::db
