// The command line: traxgen SOURCE... [options], for scripts and batch work.
#pragma once

#include <string>
#include <vector>

#include "platform/console.hpp"

namespace traxgen {

// Parses args (without the program name) and runs what they ask for.
// Returns the exit status; --help and --version return 0.
int RunCommandLine(platform::Console& console, const std::vector<std::string>& args);

}  // namespace traxgen
