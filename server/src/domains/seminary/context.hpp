#pragma once
#include <cstdint>
#include <memory>

#include "core/call_slots.hpp"
#include "db/database.hpp"
#include "module/domain_events.hpp"
#include "seminary/assistant/assistant.hpp"
#include "storage/files.hpp"

namespace orvanta::seminary {

// What the seminary's calls work with, taken from the server's services when the module is
// installed; lives as long as the routes.
struct SeminaryContext {
  db::Database& db;
  const app::DomainEvents& events;  // enrolments are announced here
  std::shared_ptr<const Assistant> assistant;
  std::int64_t monthly_limit;         // assistant uses per organization and month
  std::int64_t server_monthly_limit;  // … and on the whole server
  // Caps the calls in flight to another server's assistant; none for one that works here.
  std::shared_ptr<CallSlots> provider_calls;
  std::shared_ptr<storage::Files> files;  // lesson videos
  std::int64_t max_video_bytes;           // one uploaded lesson video
};

}  // namespace orvanta::seminary
