#pragma once
#include <memory>
#include <thread>

#include "db/database.hpp"
#include "scripture/importer.hpp"
#include "scripture/store.hpp"

namespace orvanta::scripture {

// The Bible texts of a running server: the store its calls read and the import that fills it.
class ScriptureDomain {
 public:
  ScriptureDomain(db::Database& db, ImportSettings settings, ImportLog log);
  ~ScriptureDomain();
  ScriptureDomain(const ScriptureDomain&) = delete;
  ScriptureDomain& operator=(const ScriptureDomain&) = delete;

  const std::shared_ptr<BibleStore>& store() const { return store_; }
  // Imports what is missing on a background thread, so the server answers at once; the
  // Bible calls answer 503 until the import has ended.
  void start();

 private:
  db::Database& db_;
  ImportSettings settings_;
  ImportLog log_;
  std::shared_ptr<BibleStore> store_;
  std::jthread importer_;
};

}  // namespace orvanta::scripture
