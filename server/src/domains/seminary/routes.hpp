#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/clock.hpp"
#include "core/log.hpp"
#include "db/database.hpp"
#include "http/errors.hpp"
#include "http/router.hpp"
#include "module/domain_events.hpp"
#include "seminary/assistant.hpp"
#include "seminary/assistant_store.hpp"
#include "seminary/rules.hpp"
#include "seminary/store.hpp"

namespace orvanta::seminary {

// What the seminary's calls work with; lives as long as the routes.
struct Seminary {
  db::Database& db;
  const app::DomainEvents& events;
  std::shared_ptr<const Assistant> assistant;
  std::int64_t monthly_limit;  // assistant uses per organization and month
};

// Every seminary call under /api/organizations/{orgId}: courses, modules, lessons and enrolment
// (course_routes.cpp), quizzes (quiz_routes.cpp) and the assistant (assistant_routes.cpp).
void add_routes(http::Router& router, const std::shared_ptr<const Seminary>& seminary);

void add_course_routes(http::Router& router, const std::shared_ptr<const Seminary>& seminary);
void add_quiz_routes(http::Router& router, const std::shared_ptr<const Seminary>& seminary);
void add_assistant_routes(http::Router& router, const std::shared_ptr<const Seminary>& seminary);

// The caller of an organization call as the seminary sees them: contributors and up are authors.
Viewer viewer_of(const http::Context& context);

// Counts one use of the assistant for the organization this month (429 at the limit).
void reserve_assistant_use(const Seminary& seminary, const std::string& organization_id, const std::string& period);
void release_assistant_use(const Seminary& seminary, const std::string& organization_id, const std::string& period);

// Runs `work` on one use of the assistant: counted before it runs, so requests racing at the
// limit never pass it, and given back when `work` fails, so only what succeeds counts. A provider
// failure answers 502.
template <typename Work>
auto with_assistant_use(const Seminary& seminary, const std::string& organization_id, Work&& work) -> decltype(work()) {
  const std::string period = usage_period(system_now_ms());
  reserve_assistant_use(seminary, organization_id, period);
  try {
    return work();
  } catch (const AssistantFailure& failure) {
    release_assistant_use(seminary, organization_id, period);
    log::error(std::string("assistant: ") + failure.what());
    throw http::HttpError(502, text::provider_failed);
  } catch (...) {
    release_assistant_use(seminary, organization_id, period);
    throw;
  }
}

}  // namespace orvanta::seminary
