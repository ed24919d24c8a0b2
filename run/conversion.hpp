// The program as a whole: the dialogue or the command line, the scan, the
// assembly, and the exit status.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/block_pipe.hpp"
#include "platform/text_file.hpp"

namespace traxgen {

struct ConversionState;
struct RunNames;

// Exit statuses.
inline constexpr int kExitConverted = 0;
inline constexpr int kExitBadSource = 1;  // the source is malformed
inline constexpr int kExitUsage = 2;      // wrong arguments
inline constexpr int kExitFileError = 3;  // a file could not be read or written

inline constexpr const char* kTempFileName = "TEMP.TMP";

// How the terrain file is written.
enum class OutputKind {
  kNewFile,         // created; no file of that name may exist
  kReplaceFile,     // replaces an existing file once the new one is complete
  kDevice,          // an existing device or pipe, written to as it is
  kStandardOutput,
};

// The files of one run.
struct RunFiles {
  std::string tempPath = kTempFileName;
  OutputKind outputKind = OutputKind::kNewFile;
  // For kReplaceFile: the file replaced, with links resolved, so that a
  // link keeps pointing at the new terrain file.
  std::string replacedPath;
  std::unique_ptr<platform::FileLineWriter> temp;    // TEMP.TMP
  std::unique_ptr<platform::FileLineReader> source;  // the SCASM source
  // The terrain file as it is written; for kReplaceFile a partial file
  // beside the one it replaces.
  std::unique_ptr<platform::FileLineWriter> output;
  bool outputComplete = false;
  // 1: one thread; 2: TEMP.TMP written on a thread of its own; 3 or more:
  // the source read ahead on another. The output is the same for any.
  unsigned threads = platform::DefaultThreads();
};

// Opens the terrain file of the run's names the way files.outputKind says.
void OpenOutputFile(const RunNames& names, RunFiles& files);
// Closes the complete terrain file; a replacement takes the place of the
// old file only now.
void CommitOutputFile(RunFiles& files);

// Runs one conversion whose files are prepared in files: the start-up, the
// scan and the assembly. Errors are reported on the console's diagnostic
// stream; returns the exit status. A failed run removes the terrain file it
// was writing (never a file that existed before it).
int RunConversion(ConversionState& s, RunFiles& files, const std::string& sourceName);

// No arguments: the dialogue. Otherwise the command line (see
// run/command_line.hpp). Returns the exit status.
int RunProgram(platform::Console& console, const std::vector<std::string>& args);

}  // namespace traxgen
