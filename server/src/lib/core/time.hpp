#pragma once
#include <cstdint>
#include <string>

namespace orvanta {

inline constexpr std::int64_t kSecondMs = 1000;
inline constexpr std::int64_t kMinuteMs = 60 * kSecondMs;

// Milliseconds since the Unix epoch as ISO 8601 UTC text ("2026-12-16T10:59:00.000Z").
std::string iso_time(std::int64_t epoch_ms);

}  // namespace orvanta
