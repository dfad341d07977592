/*
 * Gives each test its own database and data folder under one random name, and removes both
 * afterwards. For PostgreSQL, the server address from the environment is used to create and drop
 * the database, and a rewritten address points at the new one. For SQLite the address stays empty
 * and the database is a file in the data folder.
 */
#include "test_database.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/crypto.hpp"

namespace orvanta::testing {
namespace {

// Replaces the database name at the end of a postgresql:// address.
std::string with_database(const std::string& url, const std::string& name) {
  const auto query = url.find('?');
  const std::string base = url.substr(0, query);
  const auto slash = base.rfind('/');
  const bool has_path = slash != std::string::npos && slash > base.find("://") + 2;
  return (has_path ? base.substr(0, slash) : base) + "/" + name + (query == std::string::npos ? "" : url.substr(query));
}

}  // namespace

std::string postgres_server_url() {
  const char* url = std::getenv("ORVANTA_TEST_DATABASE_URL");
  return url ? url : "";
}

std::string backend_name(db::Backend backend) { return backend == db::Backend::sqlite ? "SQLite" : "PostgreSQL"; }

TestDatabase::TestDatabase(db::Backend backend) : backend_(backend) {
  crypto::initialise();
  name_ = "orvanta_test_" + crypto::random_id().substr(0, 12);
  data_dir_ = (std::filesystem::temp_directory_path() / name_).string();
  std::filesystem::create_directories(data_dir_);
  if (backend == db::Backend::postgres) {
    const std::string server = postgres_server_url();
    if (server.empty())
      throw std::runtime_error(
          "ORVANTA_TEST_DATABASE_URL is not set: start a cluster with server/tests/scripts/postgres-cluster.sh");
    // Runs over a connection to the server's own database, because the new one does not exist yet.
    db::open({server, "", 1, {}})->execute("CREATE DATABASE " + name_);
    url_ = with_database(server, name_);
  }
}

TestDatabase::~TestDatabase() {
  // The test's own pool is closed before the drop; FORCE then ends connections left by others.
  db_.reset();
  if (backend_ == db::Backend::postgres) {
    try {
      db::open({postgres_server_url(), "", 1, {}})->execute("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const std::exception&) {
      // A left-over database in a throw-away cluster does no harm.
    }
  }
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::error_code ignored;
  std::filesystem::remove_all(data_dir_, ignored);
}

std::string database_dump(db::Database& db) {
  // Table names come from the catalogue, so a table added by a later migration is covered
  // automatically.
  const auto tables =
      db.execute(db.backend() == db::Backend::sqlite
                     ? "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                       "ORDER BY name"
                     : "SELECT table_name FROM information_schema.tables "
                       "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE' ORDER BY 1");
  std::string dump;
  for (const auto& table : tables.rows) {
    dump += table.text(0) + ":\n";
    // In storage order, which a call that changes nothing leaves as it was.
    for (const auto& row : db.execute("SELECT * FROM " + table.text(0)).rows) {
      for (const auto& value : row.values) dump += value.value_or("NULL") + "|";
      dump += "\n";
    }
  }
  return dump;
}

db::Database& TestDatabase::db() {
  // Opened on first use, so a test that never asks for it holds no connections.
  if (!db_) db_ = db::open({url_, data_dir_ + "/orvanta.db", 4, std::chrono::milliseconds(5000)});
  return *db_;
}

}  // namespace orvanta::testing
