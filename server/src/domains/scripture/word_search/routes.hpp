#pragma once
#include <cstddef>
#include <memory>

#include "db/database.hpp"
#include "http/router.hpp"
#include "scripture/store.hpp"

namespace orvanta::scripture {

// The text search and the concordance of the default version, open to everyone like the reader:
// GET /api/bible/search and GET /api/bible/concordance/{term}. Answers are kept in memory up to
// `kept_bytes`.
void add_word_search_routes(http::Router& router, db::Database& db, std::shared_ptr<const BibleStore> store,
                            std::size_t kept_bytes);

}  // namespace orvanta::scripture
