#pragma once
#include <array>
#include <boost/json/object.hpp>
#include <string>
#include <string_view>

namespace orvanta::organizations {

// The sections an organization can switch on. Records always carry all of them.
inline constexpr std::array<std::string_view, 9> kFeatureKeys{
    "seminary", "worship", "worshipMedia", "chat", "bible", "aiAssistant", "pastoral", "people", "documents"};

// Whether each feature is on, in the order of kFeatureKeys.
struct FeatureSet {
  std::array<bool, kFeatureKeys.size()> enabled;

  static FeatureSet defaults();
  static FeatureSet all_on();
  bool on(std::string_view key) const;
  void set(std::string_view key, bool value);  // ignores unknown keys

  // Every key, each with its flag.
  boost::json::object to_json() const;
  // From stored or received JSON: keys it names take its flags, the rest the defaults;
  // unknown keys and non-boolean values are ignored.
  static FeatureSet from_json(const boost::json::object& object);
  // From the stored text; unreadable text gives the defaults.
  static FeatureSet from_text(std::string_view text);
  std::string to_text() const;
};

}  // namespace orvanta::organizations
