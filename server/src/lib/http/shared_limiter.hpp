#pragma once
#include <vector>

#include "core/clock.hpp"
#include "db/database.hpp"
#include "db/migrations.hpp"
#include "http/rate_limiter.hpp"

namespace orvanta::http {

// The table where limiters shared by several servers keep their events.
std::vector<db::Migration> rate_limit_migrations();

// Limiters that count in the database, so that every server sharing it enforces one limit
// (on PostgreSQL; one SQLite file serves one process, whose memory suffices).
LimiterFactory database_limiters(db::Database& db, Clock clock = system_now_ms);

}  // namespace orvanta::http
