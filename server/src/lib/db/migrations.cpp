#include "db/migrations.hpp"

#include <chrono>

namespace orvanta::db {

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
      if (!s.execute("SELECT 1 FROM schema_migrations WHERE id = $1", {migration.id}).empty()) return false;
      s.execute_script(s.backend() == Backend::postgres && migration.postgres_sql ? *migration.postgres_sql
                                                                                  : migration.sql);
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
