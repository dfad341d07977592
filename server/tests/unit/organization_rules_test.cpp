#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "admin/staff.hpp"
#include "community/conversations.hpp"
#include "community/iso_time.hpp"
#include "organizations/features.hpp"
#include "organizations/roles.hpp"

namespace orvanta {
namespace {

using organizations::FeatureSet;
using organizations::Role;

TEST(FeatureSet, AlwaysAnswersEveryKeyFillingGapsWithDefaults) {
  struct Case {
    const char* stored;
    const char* key;
    bool on;
  };
  const Case cases[] = {
      {R"({"chat":false})", "chat", false},
      {R"({"chat":false})", "seminary", true},    // default on
      {R"({"chat":false})", "documents", false},  // default off
      {R"({"documents":true})", "documents", true},
      {R"({"documents":"yes"})", "documents", false},  // not a flag: the default
      {R"({"unknown":true})", "pastoral", false},
      {"not json", "worship", true},
      {"[1,2]", "people", false},
  };
  for (const auto& c : cases) {
    const auto set = FeatureSet::from_text(c.stored);
    EXPECT_EQ(set.on(c.key), c.on) << c.stored << " " << c.key;
    EXPECT_EQ(set.to_json().size(), organizations::kFeatureKeys.size()) << c.stored;
    EXPECT_FALSE(set.to_json().contains("unknown"));
  }
}

TEST(FeatureSet, RoundTripsThroughStoredText) {
  auto set = FeatureSet::defaults();
  set.set("people", true);
  set.set("chat", false);
  const auto again = FeatureSet::from_text(set.to_text());
  EXPECT_EQ(again.enabled, set.enabled);
}

TEST(Roles, LadderOrder) {
  EXPECT_TRUE(organizations::at_least(Role::admin, Role::manager));
  EXPECT_TRUE(organizations::at_least(Role::contributor, Role::contributor));
  EXPECT_FALSE(organizations::at_least(Role::member, Role::contributor));
  for (const auto* name : {"viewer", "member", "contributor", "manager", "admin"}) {
    EXPECT_EQ(organizations::role_name(*organizations::parse_role(name)), name);
  }
  EXPECT_FALSE(organizations::parse_role("owner").has_value());
  EXPECT_FALSE(organizations::parse_role("Admin").has_value());
}

TEST(StaffAreas, RolesOpenTheirAreas) {
  EXPECT_EQ(admin::default_areas("superadmin").size(), admin::kStaffAreas.size());
  EXPECT_EQ(admin::default_areas("content_editor"), std::vector<std::string>{"content"});
  EXPECT_EQ(admin::default_areas("billing"), std::vector<std::string>{"billing"});
  EXPECT_TRUE(admin::default_areas("nobody").empty());
  EXPECT_TRUE(admin::is_staff_role("support_agent"));
  EXPECT_FALSE(admin::is_staff_role("admin"));
}

TEST(Text, IsoTimeAndTrim) {
  EXPECT_EQ(community::iso_time(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(community::iso_time(1'798'023'540'123), "2026-12-23T10:59:00.123Z");
  EXPECT_EQ(community::trim_text("  hola \n\t"), "hola");
  EXPECT_EQ(community::trim_text(" \n "), "");
  EXPECT_EQ(community::trim_text("a b"), "a b");
}

}  // namespace
}  // namespace orvanta
