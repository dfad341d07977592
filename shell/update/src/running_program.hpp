// Where the running program was started from.
#pragma once

#include <filesystem>

namespace orvanta::update {

// The running program's path. Read it at start-up: after an update swaps folders, the running image lives
// in the kept previous version and no longer at the installed path.
std::filesystem::path running_program();

}  // namespace orvanta::update
