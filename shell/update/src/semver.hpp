// Semantic versions (MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD]) and their precedence order.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::update {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> prerelease;  // dot-separated identifiers; empty for a release
  std::string build;                    // metadata after '+'; never affects precedence
};

// Parses a strict semantic version; nothing for anything else (leading zeros, empty identifiers, "v1.0").
std::optional<SemVer> parse_semver(std::string_view text);

// Precedence: numeric fields, then a release ranks above its pre-releases, then identifier by identifier.
std::strong_ordering compare_precedence(const SemVer& a, const SemVer& b);

}  // namespace orvanta::update
