#pragma once
#include <boost/json/object.hpp>

#include "worship/songs/store.hpp"

// Songs as the calls answer them.
namespace orvanta::worship {

boost::json::object song_summary_json(const SongSummary& song);
boost::json::object song_json(const Song& song);

}  // namespace orvanta::worship
