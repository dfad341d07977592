#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "module/module.hpp"

namespace orvanta::app {

// Runs every module's demo seed and returns the lines to show. The demo password is the
// given one, else the one kept in the data folder, else a new random one kept there.
std::vector<std::string> seed_demo(db::Database& db, const std::vector<Module>& modules, std::string demo_password,
                                   const std::filesystem::path& data_dir);

}  // namespace orvanta::app
