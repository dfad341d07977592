#pragma once
#include <array>
#include <boost/json/object.hpp>
#include <string>
#include <string_view>

#include "contract/catalogue.hpp"

namespace orvanta::organizations {

// The sections an organization can switch on, in the contract's order. Records always carry all of them.
inline constexpr auto kFeatureKeys = [] {
  std::array<std::string_view, contract::kFeatures.size()> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = contract::kFeatures[i].key;
  return keys;
}();

// Whether each feature is on, in the order of kFeatureKeys.
struct FeatureSet {
  std::array<bool, kFeatureKeys.size()> enabled;

  // What an organization without a feature map has.
  static FeatureSet defaults();
  static FeatureSet all_on();
  bool on(std::string_view key) const;
  void set(std::string_view key, bool value);  // ignores unknown keys

  // Every key, each with its flag.
  boost::json::object to_json() const;
  // From a stored map: keys it names take its flags; a key it lacks (or holds no flag for)
  // counts as on, as the client counts it. Unknown keys are ignored.
  static FeatureSet from_json(const boost::json::object& object);
  // From the stored text; text that holds no map gives the defaults.
  static FeatureSet from_text(std::string_view text);
  std::string to_text() const;
};

// Whether the key names a feature.
bool is_feature(std::string_view key);

}  // namespace orvanta::organizations
