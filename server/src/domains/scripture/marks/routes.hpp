#pragma once
#include <memory>

#include "db/database.hpp"
#include "http/router.hpp"
#include "scripture/store.hpp"

namespace orvanta::scripture {

// A signed-in reader's highlights, annotations and verse collections under /api/bible. Each
// reader sees and changes only their own: another reader's collection or entry is not found.
void add_mark_routes(http::Router& router, db::Database& db, std::shared_ptr<const BibleStore> store);

}  // namespace orvanta::scripture
