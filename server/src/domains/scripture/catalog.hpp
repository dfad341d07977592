#pragma once
#include <array>
#include <string_view>

namespace orvanta::scripture {

// The Bible versions this server offers and the SWORD module each is read from. The ids,
// names and abbreviations are ours; the order is the order of the version list.
struct VersionSource {
  std::string_view id;
  std::string_view name;
  std::string_view abbreviation;
  std::string_view module;
};

inline constexpr std::array<VersionSource, 3> kVersionSources{{
    {"rv1909", "Reina-Valera 1909", "RV1909", "spaRV1909eb"},
    {"kjv", "King James Version", "KJV", "engKJV2006eb"},
    {"web", "World English Bible", "WEB", "engWEB2015eb"},
}};

// The version served by the calls that name none, when it is installed.
inline constexpr std::string_view kPreferredDefaultVersion = "rv1909";

}  // namespace orvanta::scripture
