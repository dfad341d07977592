/*
 * Turns configuration values into the assistant's limits and service connection, and into the byte
 * limit for lesson videos. Each number is read with a fallback and a permitted range. The service
 * stays unset when none of its three variables is given, and a partial set throws.
 */
#include "seminary/settings.hpp"

#include <algorithm>

#include "core/address.hpp"

namespace orvanta::seminary {

AssistantSettings read_assistant_settings(const Settings& settings) {
  AssistantSettings assistant;
  assistant.monthly_limit = settings.number("ORVANTA_AI_MONTHLY_LIMIT", assistant.monthly_limit, 0, 1'000'000);
  // The fallback follows the monthly limit just read, so that read must come first: 500 gives
  // 5,000, and 0 gives 0.
  assistant.server_monthly_limit =
      settings.number("ORVANTA_AI_SERVER_MONTHLY_LIMIT", assistant.monthly_limit * 10, 0, 100'000'000);
  assistant.concurrent_calls = settings.number("ORVANTA_AI_CONCURRENT_CALLS", assistant.concurrent_calls, 1, 256);
  assistant.concurrent_calls_per_user =
      settings.number("ORVANTA_AI_CONCURRENT_CALLS_PER_USER", assistant.concurrent_calls_per_user, 1, 256);
  const auto base_url = settings.find("ORVANTA_AI_BASE_URL");
  const auto key = settings.find("ORVANTA_AI_API_KEY");
  const auto model = settings.find("ORVANTA_AI_MODEL");
  if (!base_url && !key && !model) return assistant;
  if (!base_url || !key || !model)
    throw ConfigError("ORVANTA_AI_BASE_URL, ORVANTA_AI_API_KEY y ORVANTA_AI_MODEL se indican juntas");
  OpenAiSettings service{settings.address("ORVANTA_AI_BASE_URL", ""), *key, *model};
  if (!is_safe_api_url(service.base_url))
    throw ConfigError("ORVANTA_AI_BASE_URL debe ser una dirección https:// (http:// solo hacia esta máquina)");
  service.timeout =
      std::chrono::milliseconds(settings.number("ORVANTA_AI_TIMEOUT_MS", service.timeout.count(), 100, 600'000));
  assistant.service = std::move(service);
  return assistant;
}

std::int64_t read_max_video_bytes(const Settings& settings, std::int64_t storage_max_upload) {
  constexpr std::int64_t kMegabyte = 1024 * 1024;
  // Division drops a partial megabyte, so a storage limit of 5.5 MB gives a ceiling and a default
  // of 5. The floor of 1 keeps the accepted range from being empty.
  const std::int64_t ceiling = std::max<std::int64_t>(1, storage_max_upload / kMegabyte);
  return settings.number("ORVANTA_SEMINARY_MAX_VIDEO_MB", std::min<std::int64_t>(2048, ceiling), 1, ceiling) *
         kMegabyte;
}

}  // namespace orvanta::seminary
