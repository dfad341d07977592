// Where the running program was started from, and replacing the process with the installed version.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvanta::update {

// The running program's path. Read it at start-up: after an update swaps folders, the running image lives
// in the kept previous version and no longer at the installed path.
std::filesystem::path running_program();

// Replaces this process with `program` (same process id, so whoever waits on it keeps waiting).
// Returns only on failure, by throwing UpdateError.
[[noreturn]] void exec_program(const std::filesystem::path& program, const std::vector<std::string>& arguments);

}  // namespace orvanta::update
