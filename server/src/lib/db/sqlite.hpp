#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "db/database.hpp"

namespace orvanta::db {

// Opens (creating when needed) the SQLite file with write-ahead logging and foreign keys on.
std::unique_ptr<Connection> open_sqlite(const std::string& path, std::chrono::milliseconds busy_timeout);

}  // namespace orvanta::db
