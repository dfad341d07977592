#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/migrations.hpp"
#include "http/router.hpp"
#include "storage/files.hpp"

namespace orvanta::storage {

// File storage: upload forms and their files, the upload and download calls, and the sweep
// of what was never used.
std::vector<db::Migration> migrations();

// The running storage: what the domains use, and the sweep, which runs while it is kept alive.
struct Running {
  std::shared_ptr<Files> files;
  std::shared_ptr<void> sweeper;
};

// Adds the upload and download calls to the router and starts the sweep.
Running start(http::Router& router, db::Database& db, StorageSettings settings,
              std::function<std::string()> public_url);

}  // namespace orvanta::storage
