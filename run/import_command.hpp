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

}  // namespace traxgen
