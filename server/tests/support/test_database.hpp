#pragma once
#include <memory>
#include <string>

#include "db/database.hpp"

namespace orvanta::testing {

// The PostgreSQL server the tests use, from ORVANTA_TEST_DATABASE_URL (the test command
// starts a throw-away cluster and sets it). Empty when unset.
std::string postgres_server_url();

// A fresh, empty database of one backend, removed again when the object goes.
class TestDatabase {
 public:
  explicit TestDatabase(db::Backend backend);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  db::Backend backend() const { return backend_; }
  // For the server under test: the ORVANTA_DATABASE_URL (empty for SQLite) and the data folder.
  const std::string& url() const { return url_; }
  const std::string& data_dir() const { return data_dir_; }
  // A connection pool for the test itself.
  db::Database& db();

 private:
  db::Backend backend_;
  std::string url_;
  std::string data_dir_;
  std::string name_;
  std::unique_ptr<db::Database> db_;
};

std::string backend_name(db::Backend backend);

// Every row of every table, as text: equal before and after a call that must change nothing.
std::string database_dump(db::Database& db);

}  // namespace orvanta::testing
