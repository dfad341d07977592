/*
 * Tests how a manifest response becomes an update offer, calling offer_from_response with
 * hand-made responses and no network. Outcomes fall into three groups: an offer for a newer
 * version, nothing when there is no newer one, and UpdateError for a bad status or malformed
 * content. A separate test covers the platform key.
 */
#include "manifest.hpp"

#include <gtest/gtest.h>

#include "error.hpp"

using namespace orvanta::update;

namespace {

const std::string kManifest = R"({
  "version": "1.0.4",
  "notes": "Correcciones",
  "pub_date": "2026-12-01T10:00:00Z",
  "platforms": {
    "linux-x86_64": {"url": "https://updates.example/orvanta-1.0.4.tar.gz", "signature": "c2ln"},
    "darwin-x86_64": {"url": "https://updates.example/orvanta-1.0.4.app.tar.gz", "signature": "b3Ro"}
  }
})";

std::string with_version(const std::string& version) {
  std::string text = kManifest;
  // Replaces only the first match, five characters long, which is the version field; the URLs
  // further down keep 1.0.4.
  text.replace(text.find("1.0.4"), 5, version);
  return text;
}

}  // namespace

TEST(Manifest, OffersTheEntryOfThisPlatformForANewerVersion) {
  auto offer = offer_from_response({200, kManifest}, "1.0.3", "linux-x86_64");
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->version, "1.0.4");
  EXPECT_EQ(offer->current_version, "1.0.3");
  EXPECT_EQ(offer->date, "2026-12-01T10:00:00Z");
  EXPECT_EQ(offer->body, "Correcciones");
  EXPECT_EQ(offer->entry.url, "https://updates.example/orvanta-1.0.4.tar.gz");
  EXPECT_EQ(offer->entry.signature, "c2ln");

  // The same manifest must give a different entry when only the platform argument changes.
  auto mac = offer_from_response({200, kManifest}, "1.0.3", "darwin-x86_64");
  ASSERT_TRUE(mac);
  EXPECT_EQ(mac->entry.signature, "b3Ro");
}

TEST(Manifest, OffersOnlyAStrictlyNewerVersion) {
  struct Case {
    const char* published;
    bool offered;
  };
  // Each is compared with 1.0.3. 1.0.4-rc.1 counts as newer because its patch number is higher,
  // 1.0.3-rc.1 ranks below the 1.0.3 release, and +build.7 adds nothing to precedence.
  for (auto [published, offered] :
       {Case{"1.0.4", true}, Case{"1.0.3", false}, Case{"1.0.2", false}, Case{"1.0.3+build.7", false},
        Case{"1.0.4-rc.1", true}, Case{"1.0.3-rc.1", false}, Case{"0.9.0", false}, Case{"2.0.0", true}})
    EXPECT_EQ(offer_from_response({200, with_version(published)}, "1.0.3", "linux-x86_64").has_value(), offered)
        << published;
}

// A 204 is a valid answer with no body, whereas the empty 200 in the next test is an error.
TEST(Manifest, NoContentMeansNoUpdate) { EXPECT_FALSE(offer_from_response({204, ""}, "1.0.3", "linux-x86_64")); }

TEST(Manifest, FailuresAreErrors) {
  struct Case {
    const char* name;
    HttpResponse response;
  };
  // The 500 case carries a valid manifest, so the status alone must cause the refusal. A newer
  // version with no entry for this platform is an error too, not a silent absence of updates.
  const Case cases[] = {
      {"not found", {404, "<html>Not Found</html>"}},
      {"server error", {500, kManifest}},
      {"redirect left unanswered", {302, ""}},
      {"malformed JSON", {200, R"({"version": "1.0.4", "platforms": {)"}},
      {"not an object", {200, R"(["1.0.4"])"}},
      {"empty body", {200, ""}},
      {"missing version", {200, R"({"platforms": {"linux-x86_64": {"url": "https://u", "signature": "s"}}})"}},
      {"version not semantic", {200, R"({"version": "1.0", "platforms": {}})"}},
      {"version not text", {200, R"({"version": 104, "platforms": {}})"}},
      {"missing platforms", {200, R"({"version": "1.0.4"})"}},
      {"missing this platform", {200, R"({"version": "1.0.4", "platforms": {"darwin-x86_64":
          {"url": "https://u", "signature": "s"}}})"}},
      {"missing url", {200, R"({"version": "1.0.4", "platforms": {"linux-x86_64": {"signature": "s"}}})"}},
      {"missing signature", {200, R"({"version": "1.0.4", "platforms": {"linux-x86_64": {"url": "https://u"}}})"}},
      {"entry not an object", {200, R"({"version": "1.0.4", "platforms": {"linux-x86_64": "https://u"}})"}},
      {"notes not text", {200, R"({"version": "1.0.4", "notes": 3, "platforms": {"linux-x86_64":
          {"url": "https://u", "signature": "s"}}})"}},
  };
  for (const auto& c : cases)
    EXPECT_THROW(offer_from_response(c.response, "1.0.3", "linux-x86_64"), UpdateError) << c.name;
}

TEST(Manifest, PlatformKeyNamesThisMachine) {
#if defined(__linux__) && defined(__x86_64__)
  EXPECT_EQ(platform_key(), "linux-x86_64");
#else
  // On other platforms the exact key is not pinned, only that it contains a dash.
  EXPECT_NE(platform_key().find('-'), std::string_view::npos);
#endif
}
