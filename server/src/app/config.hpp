#pragma once
#include "core/settings.hpp"
#include "module/config.hpp"

namespace orvanta {

// Reads the server's settings (ORVANTA_ADDRESS, ORVANTA_PORT, …); throws ConfigError on a bad value.
Config load_config(const Settings& settings);

}  // namespace orvanta
