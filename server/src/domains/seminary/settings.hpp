#pragma once
#include <cstdint>
#include <optional>

#include "core/settings.hpp"
#include "seminary/assistant/openai_assistant.hpp"

namespace orvanta::seminary {

struct AssistantSettings {
  // Questions answered and quizzes written per organization and calendar month.
  std::int64_t monthly_limit = 500;
  // The same on the whole server, which bounds what the service is paid for.
  std::int64_t server_monthly_limit = 5000;
  // Calls to the service in flight at once, in all and per user; past either, 429 at once.
  std::int64_t concurrent_calls = 8;
  std::int64_t concurrent_calls_per_user = 2;
  // The OpenAI-compatible service; none: the offline assistant.
  std::optional<OpenAiSettings> service;
};

// ORVANTA_AI_MONTHLY_LIMIT (0 … 1,000,000), ORVANTA_AI_SERVER_MONTHLY_LIMIT (0 … 100,000,000; ten
// times the former unless set), ORVANTA_AI_CONCURRENT_CALLS and ORVANTA_AI_CONCURRENT_CALLS_PER_USER,
// and ORVANTA_AI_BASE_URL, ORVANTA_AI_API_KEY, ORVANTA_AI_MODEL, which name the service together
// (all three or none; throws ConfigError otherwise), with ORVANTA_AI_TIMEOUT_MS. The address is
// https://, plain http:// only towards this machine.
AssistantSettings read_assistant_settings(const Settings& settings);

// ORVANTA_SEMINARY_MAX_VIDEO_MB: the largest lesson video an author may upload, in megabytes
// (1 … the storage's own limit; default 2048, or that limit when it is lower).
std::int64_t read_max_video_bytes(const Settings& settings, std::int64_t storage_max_upload);

}  // namespace orvanta::seminary
