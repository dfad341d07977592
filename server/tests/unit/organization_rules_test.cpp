/*
 * Checks the rules for organizations and platform staff as plain functions, without a database or
 * server. Feature maps are read from stored text, changed by request bodies and then consulted by
 * the access check together with the member's role. Many of the rules return an empty optional
 * when they accept and a sentence or refusal when they do not, so the tables state the expected
 * outcome next to the input.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <optional>
#include <string>
#include <variant>

#include "admin/rules.hpp"
#include "organizations/features.hpp"
#include "organizations/public/roles.hpp"
#include "organizations/rules.hpp"

namespace orvanta {
namespace {

using organizations::FeatureSet;
using organizations::Role;

TEST(FeatureSet, AlwaysAnswersEveryKeyAMissingOneCountingAsOn) {
  struct Case {
    const char* stored;
    const char* key;
    bool on;
  };
  // Two fallbacks are kept apart here. In a readable map, a key that is missing or not a boolean
  // counts as on, even pastoral; text that is no JSON object gives the defaults, where pastoral
  // and people are off.
  const Case cases[] = {
      {R"({"chat":false})", "chat", false},
      {R"({"chat":false})", "seminary", true},
      {R"({"chat":false})", "documents", true},  // missing from the map: on, as the client counts it
      {R"({"documents":false})", "documents", false},
      {R"({"documents":"yes"})", "documents", true},  // not a flag: as if missing
      {R"({"unknown":true})", "pastoral", true},
      {"not json", "worship", true},  // no map at all: the defaults
      {"not json", "pastoral", false},
      {"[1,2]", "people", false},
  };
  for (const auto& c : cases) {
    const auto set = FeatureSet::from_text(c.stored);
    EXPECT_EQ(set.on(c.key), c.on) << c.stored << " " << c.key;
    // The answer has as many keys as the known list, so missing ones are filled in and unknown
    // ones dropped.
    EXPECT_EQ(set.to_json().size(), organizations::kFeatureKeys.size()) << c.stored;
    EXPECT_FALSE(set.to_json().contains("unknown"));
  }
}

TEST(FeatureSet, RoundTripsThroughStoredText) {
  auto set = FeatureSet::defaults();
  // people is off by default, so a round trip that fell back to the defaults would be noticed.
  set.set("people", true);
  set.set("chat", false);
  const auto again = FeatureSet::from_text(set.to_text());
  EXPECT_EQ(again.enabled, set.enabled);
}

// Roles are compared by rank, and a role is at least itself. Names must match exactly: another
// case or an unknown name gives no role.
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

TEST(OrganizationRules, Slugs) {
  struct Case {
    std::string slug;
    bool ok;
  };
  // Accepted slugs are lower-case ASCII letters and digits, with single hyphens only between them,
  // from 1 to 64 characters. The 64 and 65 letter rows mark the limit.
  const Case cases[] = {
      {"mi-iglesia", true},
      {"iglesia-bautista-2", true},
      {"a", true},
      {"2026", true},
      {std::string(64, 'a'), true},
      {std::string(65, 'a'), false},
      {"", false},
      {"-iglesia", false},
      {"iglesia-", false},
      {"mi--iglesia", false},
      {"Mi-Iglesia", false},
      {"mi iglesia", false},
      {"mi_iglesia", false},
      {"peña", false},
      {"-", false},
      {"mi/iglesia", false},
  };
  // check_slug returns the sentence of a refusal, so no value means the slug is fine.
  for (const auto& c : cases) EXPECT_EQ(!organizations::check_slug(c.slug).has_value(), c.ok) << c.slug;
  EXPECT_EQ(organizations::check_slug(""), "El slug es requerido");
  EXPECT_EQ(organizations::check_slug(std::string(65, 'a')), "El slug no puede superar 64 caracteres");
}

TEST(OrganizationRules, NameAndDescriptionLengthsCountCharacters) {
  EXPECT_EQ(organizations::check_name(""), "El nombre es requerido");
  EXPECT_FALSE(organizations::check_name("Iglesia").has_value());
  std::string longest;
  // 120 of these make 240 bytes, which a byte count would refuse. The extra "a" below makes 121
  // characters and goes over.
  for (int i = 0; i < 120; ++i) longest += "ñ";  // two bytes each: the limit is on characters
  EXPECT_FALSE(organizations::check_name(longest).has_value());
  EXPECT_EQ(organizations::check_name(longest + "a"), "El nombre no puede superar 120 caracteres");
  EXPECT_FALSE(organizations::check_description(std::string(500, 'x')).has_value());
  EXPECT_TRUE(organizations::check_description(std::string(501, 'x')).has_value());
}

TEST(OrganizationRules, FeatureMapBodies) {
  // people is switched on away from its default, so the rows that leave it out can tell a kept
  // stored value from a reset to the defaults.
  auto stored = FeatureSet::defaults();
  stored.set("people", true);
  struct Case {
    const char* body;
    int status;  // 0: accepted
    const char* key;
    bool on;  // the key's flag after applying, when accepted
  };
  // A body is a partial change over the stored flags. Anything but an object of known keys with
  // boolean values is a 400, and that comes first: pastoral switched on next to an unknown key
  // gives 400, not 403. A change of pastoral alone is a 403, while sending its stored value is
  // accepted.
  const Case cases[] = {
      {R"({"chat":false})", 0, "chat", false},
      {R"({"chat":false})", 0, "people", true},    // left out: keeps its stored value
      {R"({"chat":false})", 0, "seminary", true},  // left out: keeps its stored value
      {R"({})", 0, "people", true},
      {R"({"documents":true,"people":false})", 0, "documents", true},
      {R"({"documents":true,"people":false})", 0, "people", false},
      {R"({"pastoral":false,"bible":false})", 0, "bible", false},  // pastoral sent back as it was
      {R"({"pastoral":true})", 403, nullptr, false},
      {R"({"pastoral":true,"unknown":true})", 400, nullptr, false},
      {R"({"chat":"false"})", 400, nullptr, false},
      {R"({"chat":1})", 400, nullptr, false},
      {R"({"chat":null})", 400, nullptr, false},
      {R"({"Chat":true})", 400, nullptr, false},
      {R"([true])", 400, nullptr, false},
      {R"("chat")", 400, nullptr, false},
  };
  for (const auto& c : cases) {
    const auto result = organizations::apply_feature_map(stored, boost::json::parse(c.body));
    if (c.status == 0) {
      // Fatal on purpose: std::get below throws when the result holds the other alternative.
      ASSERT_TRUE(std::holds_alternative<FeatureSet>(result)) << c.body;
      EXPECT_EQ(std::get<FeatureSet>(result).on(c.key), c.on) << c.body << " " << c.key;
    } else {
      ASSERT_TRUE(std::holds_alternative<organizations::Refusal>(result)) << c.body;
      const auto& refusal = std::get<organizations::Refusal>(result);
      EXPECT_EQ(refusal.status, c.status) << c.body;
      EXPECT_FALSE(refusal.message.empty()) << c.body;
    }
  }
  // Pastoral switched on by staff stays on when an admin sends it back unchanged.
  auto pastoral = FeatureSet::defaults();
  pastoral.set("pastoral", true);
  EXPECT_TRUE(std::holds_alternative<FeatureSet>(
      organizations::apply_feature_map(pastoral, boost::json::parse(R"({"pastoral":true,"chat":false})"))));
  // The rule looks at the change and not at the direction: with pastoral stored as on, switching
  // it off is refused just as switching it on was above.
  EXPECT_EQ(std::get<organizations::Refusal>(
                organizations::apply_feature_map(pastoral, boost::json::parse(R"({"pastoral":false})")))
                .status,
            403);
}

TEST(OrganizationRules, LastAdminStays) {
  struct Case {
    Role current;
    std::optional<Role> next;  // nullopt: removal
    std::int64_t admins;
    bool refused;
  };
  // Refused only when all three hold: the person is an admin, will not be one afterwards, and is
  // the only one. The count includes that person, so 1 means nobody else is left, while with 2 the
  // same change passes. Admin to admin changes nothing and is allowed.
  const Case cases[] = {
      {Role::admin, std::nullopt, 1, true},        {Role::admin, Role::manager, 1, true},
      {Role::admin, Role::viewer, 1, true},        {Role::admin, Role::admin, 1, false},
      {Role::admin, std::nullopt, 2, false},       {Role::admin, Role::member, 2, false},
      {Role::manager, std::nullopt, 1, false},     {Role::viewer, Role::admin, 1, false},
      {Role::contributor, Role::viewer, 1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(organizations::leaves_without_admin(c.current, c.next, c.admins), c.refused)
        << organizations::role_name(c.current) << " -> "
        << (c.next ? organizations::role_name(*c.next) : std::string_view("(removed)")) << " with " << c.admins;
  }
}

// The check before every organization call: not a member (whatever the organization) 404;
// a role below the call's least, or its feature switched off, 403.
TEST(OrganizationRules, AccessToAnOrganizationCall) {
  // Starts from all features on, so chat is the only one that can cause a refusal.
  auto chat_off = FeatureSet::all_on();
  chat_off.set("chat", false);
  const organizations::Membership viewer{Role::viewer, FeatureSet::all_on()};
  const organizations::Membership admin_without_chat{Role::admin, chat_off};
  struct Case {
    const char* name;
    std::optional<organizations::Membership> membership;
    Role least;
    std::optional<std::string_view> feature;
    int status;  // 0: allowed
    const char* sentence;
  };
  // The admin rows show that a high role does not get past a switched-off feature, and that the
  // feature matters only to calls that name it: without chat, a people call and a call without a
  // feature still pass.
  const Case cases[] = {
      {"not a member", std::nullopt, Role::viewer, std::nullopt, 404, organizations::text::not_found},
      {"not a member, feature call", std::nullopt, Role::viewer, "chat", 404, organizations::text::not_found},
      {"viewer, viewer call", viewer, Role::viewer, std::nullopt, 0, ""},
      {"viewer, member call", viewer, Role::member, std::nullopt, 403, organizations::text::role_too_low},
      {"viewer, chat on", viewer, Role::viewer, "chat", 0, ""},
      {"admin, chat off", admin_without_chat, Role::viewer, "chat", 403, organizations::text::feature_off},
      {"admin, chat off, other feature", admin_without_chat, Role::admin, "people", 0, ""},
      {"admin, chat off, no feature", admin_without_chat, Role::admin, std::nullopt, 0, ""},
  };
  for (const auto& c : cases) {
    const auto refusal = organizations::check_access(c.membership, c.least, c.feature);
    // No refusal is mapped to 0 and an empty sentence, so allowed and refused rows go through the
    // same two comparisons.
    EXPECT_EQ(refusal ? refusal->status : 0, c.status) << c.name;
    EXPECT_EQ(refusal ? refusal->message : "", c.sentence) << c.name;
  }
}

TEST(StaffAreas, RolesOpenTheirAreas) {
  // Only the number of areas is compared, so a new area must also be given to superadmin. An
  // unknown role gets an empty list rather than an error.
  EXPECT_EQ(admin::default_areas("superadmin").size(), admin::kStaffAreas.size());
  EXPECT_EQ(admin::default_areas("content_editor"), std::vector<std::string>{"content"});
  EXPECT_EQ(admin::default_areas("billing"), std::vector<std::string>{"billing"});
  EXPECT_TRUE(admin::default_areas("nobody").empty());
  EXPECT_TRUE(admin::is_staff_role("support_agent"));
  // An organization's admin role is not a staff role; the two sets of names are separate.
  EXPECT_FALSE(admin::is_staff_role("admin"));

  const admin::StaffProfile editor{"content_editor", admin::default_areas("content_editor")};
  // No profile and a missing area give different sentences. Without an area argument, having a
  // staff profile is enough.
  EXPECT_EQ(admin::check_staff(std::nullopt), "No tienes acceso a la administración de la plataforma");
  EXPECT_FALSE(admin::check_staff(editor).has_value());
  EXPECT_FALSE(admin::check_staff(editor, "content").has_value());
  EXPECT_EQ(admin::check_staff(editor, "billing"), "No tienes permiso para realizar esta acción");
}

}  // namespace
}  // namespace orvanta
