// The program as a whole: the dialogue or the command line, the scan, the
// assembly, and the exit status.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/text_file.hpp"

namespace traxgen {

// Exit statuses.
inline constexpr int kExitConverted = 0;
inline constexpr int kExitBadSource = 1;  // the source is malformed
inline constexpr int kExitUsage = 2;      // wrong arguments
inline constexpr int kExitFileError = 3;  // a file could not be read or written

inline constexpr const char* kTempFileName = "TEMP.TMP";

// The files of one run, in the current directory.
struct RunFiles {
  std::unique_ptr<platform::FileLineWriter> temp;    // TEMP.TMP
  std::unique_ptr<platform::FileLineReader> source;  // the SCASM source
  std::unique_ptr<platform::FileLineWriter> output;  // the terrain file
  bool outputComplete = false;
};

// No arguments: the dialogue. One argument: converts that source without
// the questions and pauses. Returns the exit status; errors are reported on
// the console's diagnostic stream.
int RunProgram(platform::Console& console, const std::vector<std::string>& args);

}  // namespace traxgen
