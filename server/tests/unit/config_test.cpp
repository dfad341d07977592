/*
 * Checks how named values become a configuration: load_config() fills in the address, port and
 * data directory, and the typed readers return a value, a default or a ConfigError. Tests hand
 * their values in through settings_of(). The version test instead compares a JSON file on disk
 * with the version built into the program.
 */
#include "app/config.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <fstream>
#include <functional>
#include <sstream>

#include "checkout_paths.hpp"
#include "core/settings.hpp"
#include "test_settings.hpp"

namespace orvanta {
namespace {

using testing::settings_of;

TEST(Config, DefaultsRunOnOneMachine) {
  auto config = load_config(settings_of({{"HOME", "/home/ana"}}));
  EXPECT_EQ(config.address, "127.0.0.1");
  EXPECT_EQ(config.port, 8787);
  EXPECT_EQ(config.data_dir, "/home/ana/.local/share/orvanta");
  EXPECT_TRUE(config.database_url.empty());
}

TEST(Config, ReadsSettingsAndRejectsBadNumbers) {
  auto config = load_config(settings_of({{"ORVANTA_PORT", "0"}, {"ORVANTA_DATA_DIR", "/tmp/d"}}));
  EXPECT_EQ(config.port, 0);
  EXPECT_EQ(config.data_dir, "/tmp/d");
  // One below and one above the port range of 0 to 65535, then digits with a tail, then no digits
  // at all: "80x" is refused, not cut to 80.
  for (const char* bad : {"-1", "65536", "80x", "abc"})
    EXPECT_THROW(load_config(settings_of({{"ORVANTA_PORT", bad}})), ConfigError) << bad;
}

// The version the server reports (and the shell shows) is the one kept in contract/.
TEST(Config, ProductVersionIsTheContractsOne) {
  // The path is joined from two adjacent string literals, so the macro must be a literal as well.
  // If the file cannot be opened, the text stays empty and parse() throws, which fails the test.
  std::ifstream in(ORVANTA_CONTRACT_DIR "/version.json");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(boost::json::parse(text.str()).at("version").as_string(), ORVANTA_VERSION);
}

TEST(Settings, TypedValuesWithDefaultsAndSpanishRefusals) {
  const auto settings = settings_of({{"EMPTY", ""},
                                     {"URL", "https://orvanta.example/base//"},
                                     {"NUMBER", "42"},
                                     {"ON", "yes"},
                                     {"OFF", "0"},
                                     {"BAD_FLAG", "maybe"},
                                     {"BAD_NUMBER", "4x"},
                                     {"CHOICE", "paypal"}});
  EXPECT_EQ(settings.text("EMPTY", "fallback"), "fallback") << "empty counts as unset";
  EXPECT_EQ(settings.text("MISSING", "fallback"), "fallback");
  // Both trailing slashes go, while the path "/base" stays.
  EXPECT_EQ(settings.address("URL", ""), "https://orvanta.example/base");
  EXPECT_EQ(settings.number("NUMBER", 7, 1, 100), 42);
  EXPECT_EQ(settings.number("MISSING", 7, 1, 100), 7);
  EXPECT_TRUE(settings.flag("ON", false));
  EXPECT_FALSE(settings.flag("OFF", true));
  EXPECT_TRUE(settings.flag("MISSING", true));

  // read is called only inside the loop's try block, so what it throws is caught there and not
  // while the table is built.
  struct Refused {
    std::function<void()> read;
    const char* sentence;
  };
  // The same 42 that passed between 1 and 100 is refused between 1 and 10. The sentence names the
  // setting and what it allows, with "o" before the last choice and commas between earlier ones.
  const Refused refused[] = {
      {[&] { settings.number("NUMBER", 7, 1, 10); }, "NUMBER debe ser un número entre 1 y 10"},
      {[&] { settings.number("BAD_NUMBER", 7, 1, 10); }, "BAD_NUMBER debe ser un número entre 1 y 10"},
      {[&] { settings.flag("BAD_FLAG", false); }, "BAD_FLAG debe ser 1 o 0"},
      {[&] {
         settings.choice("CHOICE", "sandbox", {"sandbox", "stripe"});
       },
       "CHOICE debe ser sandbox o stripe"},
      {[&] {
         settings.choice("CHOICE", "a", {"a", "b", "c"});
       },
       "CHOICE debe ser a, b o c"},
  };
  for (const auto& c : refused) {
    try {
      c.read();
      // Reached only when read() did not throw; without it a wrongly accepted value would pass
      // unnoticed.
      ADD_FAILURE() << "accepted: " << c.sentence;
    } catch (const ConfigError& e) {
      EXPECT_STREQ(e.what(), c.sentence);
    }
  }
}

}  // namespace
}  // namespace orvanta
