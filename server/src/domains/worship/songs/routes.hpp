#pragma once
#include <memory>

#include "http/router.hpp"
#include "worship/context.hpp"

namespace orvanta::worship {

// The repertoire, under /api/organizations/{orgId}/worship/songs: every member reads it,
// contributors and up write songs, managers and up delete them.
void add_song_routes(http::Router& router, const std::shared_ptr<const WorshipContext>& worship);

}  // namespace orvanta::worship
