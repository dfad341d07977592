#pragma once
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace orvanta::db {

// One versioned schema change. `id` is unique and never changes once released
// (e.g. "auth/001-accounts"). Most SQL runs unchanged on both backends; where the two
// differ, `postgres_sql` replaces `sql` on PostgreSQL.
//
// A key the database counts up itself, never giving a number twice, is written
// "{sequence key}" ("seq {sequence key},"): the runner puts each backend's spelling in its place,
// INTEGER PRIMARY KEY AUTOINCREMENT on SQLite and BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY
// on PostgreSQL.
struct Migration {
  std::string id;
  std::string sql;
  std::optional<std::string> postgres_sql;
};

// Applies, in order, every migration not yet recorded, each in its own transaction.
// Safe when several servers start at once on one PostgreSQL database. Returns how many ran.
int migrate(Database& db, const std::vector<Migration>& migrations);

}  // namespace orvanta::db
