#pragma once
#include <map>
#include <optional>
#include <string>

#include "core/settings.hpp"

namespace orvanta::testing {

// A settings reader over these variables only, as if the environment held nothing else.
inline Settings settings_of(std::map<std::string, std::string> values) {
  return Settings([values = std::move(values)](const char* name) -> std::optional<std::string> {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  });
}

}  // namespace orvanta::testing
