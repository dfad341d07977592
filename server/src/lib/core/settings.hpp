#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvanta {

// A setting with a value the server cannot run with; the text names the variable, in Spanish.
struct ConfigError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using EnvLookup = std::function<std::optional<std::string>(const char*)>;

// The one reader of the server's environment variables: each module reads its own ORVANTA_*
// settings through it, each with the default that runs on one machine with nothing else
// installed. A variable set to the empty text counts as unset. A bad value throws ConfigError.
class Settings {
 public:
  explicit Settings(EnvLookup lookup);
  // Looks the variables up in the process environment when they are read.
  static Settings from_environment();

  std::optional<std::string> find(const char* name) const;
  std::string text(const char* name, std::string fallback) const;
  // An address, without trailing slashes.
  std::string address(const char* name, std::string fallback) const;
  std::int64_t number(const char* name, std::int64_t fallback, std::int64_t min, std::int64_t max) const;
  // 1/true/yes/on or 0/false/no/off.
  bool flag(const char* name, bool fallback) const;
  // One of the allowed values.
  std::string choice(const char* name, std::string fallback, std::initializer_list<std::string_view> allowed) const;

 private:
  EnvLookup lookup_;
};

}  // namespace orvanta
