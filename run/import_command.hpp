// The import subcommand of the command line: traxgen import DATASET...
#pragma once

#include <CLI/CLI.hpp>

#include "import/import.hpp"

namespace traxgen {

// Adds "import" and its options to app; they are read into options.
CLI::App* AddImportCommand(CLI::App& app, import::ImportOptions& options);

}  // namespace traxgen
