/*
 * Sets storage up: it supplies the schema as a migration, builds the shared `Files`, adds the
 * calls to the router and starts a thread that sweeps in the background. The first sweep begins at
 * once, so the tables should exist before `start` is called.
 */
#include "storage/service.hpp"

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

#include "core/log.hpp"
#include "storage/files.hpp"
#include "storage/routes.hpp"
#include "storage/settings.hpp"

namespace orvanta::storage {
namespace {

// The indexes serve the sweep's lookups: forms by expiry, and unbound files by landing time.
constexpr const char* kSchema = R"sql(
CREATE TABLE storage_forms (
  file_key TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL,
  on_landed TEXT NOT NULL,
  subject TEXT NOT NULL,
  file_name TEXT NOT NULL,
  expires_at BIGINT NOT NULL,
  used_at BIGINT
);
CREATE INDEX storage_forms_expiry ON storage_forms (expires_at);
CREATE TABLE storage_files (
  file_key TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL,
  content_type TEXT NOT NULL,
  size BIGINT NOT NULL,
  file_name TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  bound INTEGER NOT NULL DEFAULT 0,
  released INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX storage_files_organization ON storage_files (organization_id);
CREATE INDEX storage_files_unbound ON storage_files (bound, created_at);
)sql";

// Sweeps at start, then every interval, until the server stops.
class Sweeper {
 public:
  // The thread may use `files_` as soon as it starts, so `files_` must stay declared before
  // `thread_`. On destruction the jthread goes first: it requests the stop and joins.
  Sweeper(std::shared_ptr<Files> files, std::chrono::milliseconds interval)
      : files_(std::move(files)), thread_([this, interval](std::stop_token stop) { run(stop, interval); }) {}

 private:
  void run(const std::stop_token& stop, std::chrono::milliseconds interval) {
    std::mutex mutex;
    std::condition_variable_any wake;
    while (!stop.stop_requested()) {
      try {
        if (const auto deleted = files_->sweep(); deleted > 0)
          log::line("storage: " + std::to_string(deleted) + " unused files deleted");
      } catch (const std::exception& e) {
        // An exception leaving the thread would end the process; logged here, it only costs this
        // round.
        log::error(std::string("storage sweep failed: ") + e.what());
      }
      std::unique_lock lock(mutex);
      // The predicate is never true, so only the interval's end or a stop request, which wakes it
      // early, ends the wait.
      wake.wait_for(lock, stop, interval, [] { return false; });
    }
  }

  std::shared_ptr<Files> files_;
  std::jthread thread_;
};

}  // namespace

std::vector<db::Migration> migrations() { return {{"storage/001-files", kSchema, std::nullopt}}; }

Running start(http::Router& router, db::Database& db, StorageSettings settings,
              std::function<std::string()> public_url) {
  auto files = std::make_shared<Files>(db, std::move(settings), std::move(public_url));
  add_routes(router, files);
  auto sweeper = std::make_shared<Sweeper>(files, std::chrono::milliseconds(files->settings().sweep_interval_ms));
  return {files, sweeper};
}

}  // namespace orvanta::storage
