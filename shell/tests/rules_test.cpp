/*
 * Tests the small rules that other parts of the shell rely on, each called directly with plain
 * values: which links may leave the application, how window options and labels are read, how the
 * window table treats a repeated label, and how values are written into script text.
 */
#include <gtest/gtest.h>

#include "bridge_script.hpp"
#include "links.hpp"
#include "windows.hpp"

using namespace orvanta::shell;

TEST(Links, OnlyWebMailAndTelephoneGoToTheSystem) {
  // The scheme is matched without regard to case. A web address needs "//" and a host, mail and
  // telephone links need something after the colon, and a space spoils the address.
  const std::pair<const char*, bool> cases[] = {
      {"https://orvanta.app/ayuda", true},
      {"http://127.0.0.1:8787/", true},
      {"HTTPS://example.com", true},
      {"mailto:pastor@iglesia.org", true},
      {"tel:+34600000000", true},
      {"tel:", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"orvanta://localhost/", false},
      {"smb://server/share", false},
      {"https:///nohost", false},
      {"https:example.com", false},
      {"https://exa mple.com", false},
      {"mailto:", false},
      {"", false},
  };
  for (const auto& [url, openable] : cases) EXPECT_EQ(is_openable_link(url), openable) << url;
}

TEST(WindowOptions, DefaultsAndFullOptions) {
  // Without options the reader falls back to the initializers of WindowOptions.
  const auto bare = parse_window_options({{"label", "stage"}});
  EXPECT_EQ(bare.content, "/index.html");
  EXPECT_FALSE(bare.x.has_value());
  EXPECT_TRUE(bare.decorations);

  // y is 0 and still counts as given, since the pair check looks at presence, not at the value.
  const auto full = parse_window_options({{"label", "projection"},
                                          {"options",
                                           {{"url", "/worship/display"},
                                            {"title", "Orvanta - Proyeccion"},
                                            {"x", 1920},
                                            {"y", 0},
                                            {"width", 1920},
                                            {"height", 1080},
                                            {"fullscreen", true},
                                            {"decorations", false},
                                            {"alwaysOnTop", true}}}});
  EXPECT_EQ(full.content, "/worship/display");
  EXPECT_EQ(full.title, "Orvanta - Proyeccion");
  EXPECT_EQ(*full.x, 1920);
  EXPECT_EQ(full.height, 1080);
  EXPECT_TRUE(full.fullscreen);
  EXPECT_FALSE(full.decorations);
  EXPECT_TRUE(full.always_on_top);
}

TEST(Labels, WhatANameMayContain) {
  for (const char* ok : {"main", "projection", "stage", "a-b_c:d/e", "X1"}) EXPECT_NO_THROW(validate_label(ok)) << ok;
  // "ñ" fails because neither of its UTF-8 bytes is in the allowed ranges.
  for (const char* bad : {"", "a b", "ñ", "a\"b", "a.b"}) EXPECT_THROW(validate_label(bad), ArgumentError) << bad;
  // The limit is 64, so this is one too many.
  EXPECT_THROW(validate_label(std::string(65, 'a')), ArgumentError);
}

TEST(WindowTable, OneWindowPerLabelInCreationOrder) {
  WindowTable<int> table;
  // add returns an error text or nothing, so false means that the window was added.
  EXPECT_FALSE(table.add("main", 1));
  EXPECT_FALSE(table.add("projection", 2));
  EXPECT_EQ(table.add("projection", 3), "Ya existe una ventana con la etiqueta «projection»");
  // Still 2: the refused add did not replace the stored window with 3.
  EXPECT_EQ(*table.find("projection"), 2);
  table.remove("projection");
  EXPECT_EQ(table.find("projection"), nullptr);
  EXPECT_FALSE(table.add("projection", 4));
  EXPECT_EQ(table.labels(), (std::vector<std::string>{"main", "projection"}));
}

TEST(BridgeScript, EmbedsValuesAsLiterals) {
  // The token contains a quote, so the test shows that it is escaped and cannot end the literal.
  const auto script = bridge_script("stage", "t0k\"en", std::nullopt, "orvanta://localhost");
  EXPECT_NE(script.find("location.origin !== \"orvanta://localhost\""), std::string::npos);
  EXPECT_NE(script.find("windowLabel: \"stage\""), std::string::npos);
  EXPECT_NE(script.find("\"t0k\\\"en\""), std::string::npos);
  // With no API address the script has the bare word undefined, not a quoted string.
  EXPECT_NE(script.find("apiBaseUrl: undefined"), std::string::npos);
  EXPECT_NE(bridge_script("main", "t", "http://127.0.0.1:9", "orvanta://localhost")
                .find("apiBaseUrl: \"http://127.0.0.1:9\""),
            std::string::npos);
  // Payloads stay data: a closing tag or quote cannot end the script early.
  EXPECT_EQ(delivery_script("e", "\"</script>\\u2028\"", "[1]"),
            "window.__ORVANTA_SHELL_DELIVER__?.(\"e\", \"</script>\\u2028\", [1]);");
}
