// Loading a part of the program that lives in a shared module of its own, so
// that only the runs that need it pay for loading it and what it links
// (POSIX only).
#pragma once

#include <string>
#include <vector>

namespace traxgen::platform {

// The folder of the running program's file, "" when the system does not tell.
std::string ProgramDirectory();

// Loads the first module of paths whose file exists (the last one when none
// does) and returns the address of symbol in it; the module stays loaded to
// the end of the program. Returns nullptr with the system's reason in error
// when it cannot be loaded or lacks symbol.
void* LoadModuleSymbol(const std::vector<std::string>& paths, const char* symbol,
                       std::string& error);

}  // namespace traxgen::platform
