/*
 * Converts an organization's feature flags between a fixed array, JSON and stored text, finding
 * each key by its position in kFeatureKeys. The two fallbacks differ: text that holds no object
 * takes the contract's defaults, while an object lacking a key takes kMissingFeatureIsOn for it.
 */
#include "organizations/features.hpp"

#include <algorithm>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace orvanta::organizations {
namespace {

// An unknown key gives kFeatureKeys.size(), one past the last flag, so callers compare before
// indexing.
std::size_t index_of(std::string_view key) {
  return static_cast<std::size_t>(std::find(kFeatureKeys.begin(), kFeatureKeys.end(), key) - kFeatureKeys.begin());
}

}  // namespace

bool is_feature(std::string_view key) { return index_of(key) < kFeatureKeys.size(); }

FeatureSet FeatureSet::defaults() {
  FeatureSet set{};
  for (std::size_t i = 0; i < set.enabled.size(); ++i) set.enabled[i] = contract::kFeatures[i].default_on;
  return set;
}

FeatureSet FeatureSet::all_on() {
  FeatureSet set{};
  set.enabled.fill(true);
  return set;
}

bool FeatureSet::on(std::string_view key) const {
  const auto i = index_of(key);
  return i < enabled.size() && enabled[i];
}

void FeatureSet::set(std::string_view key, bool value) {
  const auto i = index_of(key);
  if (i < enabled.size()) enabled[i] = value;
}

boost::json::object FeatureSet::to_json() const {
  boost::json::object object;
  for (std::size_t i = 0; i < kFeatureKeys.size(); ++i) object[kFeatureKeys[i]] = enabled[i];
  return object;
}

FeatureSet FeatureSet::from_json(const boost::json::object& object) {
  FeatureSet set{};
  // Filled before the map is read, so a key that is absent or holds something other than a
  // boolean, such as "no", keeps this value.
  set.enabled.fill(contract::kMissingFeatureIsOn);
  for (const auto& [key, value] : object) {
    if (value.is_bool()) set.set(key, value.get_bool());
  }
  return set;
}

FeatureSet FeatureSet::from_text(std::string_view text) {
  boost::system::error_code error;
  // With an error code, malformed or empty text is reported instead of thrown and ends in the
  // defaults.
  const auto value = boost::json::parse(text, error);
  if (error || !value.is_object()) return defaults();
  return from_json(value.get_object());
}

std::string FeatureSet::to_text() const { return boost::json::serialize(to_json()); }

}  // namespace orvanta::organizations
