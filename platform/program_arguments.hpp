// The program's arguments as UTF-8 texts.
#pragma once

#include <string>
#include <vector>

namespace traxgen::platform {

// The arguments after the program's name. On Windows they are taken from the
// wide-character command line, since argv holds them in the code page of the
// system, which cannot hold every name.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace traxgen::platform
