#include "config.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {
orvanta::EnvLookup env_of(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) -> std::optional<std::string> {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}
}  // namespace

TEST(Config, DefaultsRunOnOneMachine) {
  auto config = orvanta::load_config(env_of({{"HOME", "/home/ana"}}));
  EXPECT_EQ(config.address, "127.0.0.1");
  EXPECT_EQ(config.port, 8787);
  EXPECT_EQ(config.data_dir, "/home/ana/.local/share/orvanta");
  EXPECT_TRUE(config.database_url.empty());
}

TEST(Config, ReadsSettingsAndRejectsBadNumbers) {
  auto config = orvanta::load_config(env_of({{"ORVANTA_PORT", "0"}, {"ORVANTA_DATA_DIR", "/tmp/d"}}));
  EXPECT_EQ(config.port, 0);
  EXPECT_EQ(config.data_dir, "/tmp/d");
  for (const char* bad : {"-1", "65536", "80x", "abc"})
    EXPECT_THROW(orvanta::load_config(env_of({{"ORVANTA_PORT", bad}})), orvanta::ConfigError) << bad;
}
