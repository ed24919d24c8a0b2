// The import subcommand of the command line: traxgen import DATASET...
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "import/import.hpp"

namespace traxgen {

// Adds "import" and its options to app; they are read into options, and
// -h or --help sets help.
CLI::App* AddImportCommand(CLI::App& app, import::ImportOptions& options, bool& help);

// traxgen import --help.
std::string ImportHelp();

// Runs the import. On Linux it loads the import module and runs the import
// in it: beside the program first, then where it is installed; a module that
// cannot be loaded is "import is not available" with the system's reason,
// status 3. On Windows the import is part of the program.
int RunImportCommand(platform::Console& console, const import::ImportOptions& options);

}  // namespace traxgen
