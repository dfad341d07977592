#pragma once
#include <memory>

#include "http/router.hpp"
#include "scripture/store.hpp"

namespace orvanta::scripture {

// The Bible calls under /api/bible. They need no sign-in: the reader works signed out.
void add_routes(http::Router& router, std::shared_ptr<const BibleStore> store);

}  // namespace orvanta::scripture
