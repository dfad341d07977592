#pragma once
#include "module/module.hpp"

namespace orvanta::worship {

// Demo data: the church's repertoire of Spanish public-domain hymns, some with chords and some
// in labelled sections. Idempotent. Takes the organization from the context (the organizations
// seed runs first).
void seed_demo_songs(app::SeedContext& seed);

}  // namespace orvanta::worship
