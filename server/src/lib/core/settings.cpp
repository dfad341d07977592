#include "core/settings.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace orvanta {

Settings::Settings(EnvLookup lookup) : lookup_(std::move(lookup)) {}

Settings Settings::from_environment() {
  return Settings([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  });
}

std::optional<std::string> Settings::find(const char* name) const {
  auto value = lookup_(name);
  if (value && !value->empty()) return value;
  return std::nullopt;
}

std::string Settings::text(const char* name, std::string fallback) const {
  return find(name).value_or(std::move(fallback));
}

std::string Settings::address(const char* name, std::string fallback) const {
  std::string value = text(name, std::move(fallback));
  while (!value.empty() && value.back() == '/') value.pop_back();
  return value;
}

std::int64_t Settings::number(const char* name, std::int64_t fallback, std::int64_t min, std::int64_t max) const {
  const auto text = find(name);
  if (!text) return fallback;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (ec != std::errc{} || end != text->data() + text->size() || value < min || value > max)
    throw ConfigError(std::string(name) + " debe ser un número entre " + std::to_string(min) + " y " +
                      std::to_string(max));
  return value;
}

bool Settings::flag(const char* name, bool fallback) const {
  const auto text = find(name);
  if (!text) return fallback;
  if (*text == "1" || *text == "true" || *text == "yes" || *text == "on") return true;
  if (*text == "0" || *text == "false" || *text == "no" || *text == "off") return false;
  throw ConfigError(std::string(name) + " debe ser 1 o 0");
}

std::string Settings::choice(const char* name, std::string fallback,
                             std::initializer_list<std::string_view> allowed) const {
  std::string value = text(name, std::move(fallback));
  if (std::find(allowed.begin(), allowed.end(), value) != allowed.end()) return value;
  std::string list;
  for (auto it = allowed.begin(); it != allowed.end(); ++it)
    list += std::string(it == allowed.begin() ? "" : std::next(it) == allowed.end() ? " o " : ", ") + std::string(*it);
  throw ConfigError(std::string(name) + " debe ser " + list);
}

}  // namespace orvanta
