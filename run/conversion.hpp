// The program as a whole: the dialogue or the command line, the scan, the
// assembly, and the exit status.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/exit_status.hpp"
#include "platform/line_writer.hpp"
#include "platform/thread_start.hpp"

namespace traxgen {

struct ConversionState;
struct RunNames;

inline constexpr const char* kTempFileName = "TEMP.TMP";

// How the terrain file is written.
enum class OutputKind {
  kNewFile,         // written as NAME.partial, renamed to NAME when complete
  kReplaceFile,     // the same, replacing an existing file once complete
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
  // The terrain file as it is written; for kNewFile and kReplaceFile a
  // partial file beside its final name.
  std::unique_ptr<platform::FileLineWriter> output;
  bool outputComplete = false;
  // 1: one thread; 2 or more: the source prepared ahead and TEMP.TMP's
  // records formatted on threads - 1 threads each (at most 8), TEMP.TMP and
  // the terrain file written on threads of their own, the cell records
  // copied on up to 4. The output is the same for any.
  unsigned threads = platform::DefaultThreads();
};

// Opens the terrain file of the run's names the way files.outputKind says.
void OpenOutputFile(const RunNames& names, RunFiles& files);
// Closes the complete terrain file and gives it its name: until now it was
// written under a partial name beside it. A new file never replaces one
// that appeared meanwhile; a replacement takes the place of the old file.
void CommitOutputFile(const RunNames& names, RunFiles& files);

// Opens the output file, scans the whole source, writes the terrain file and
// shows the summary.
void ScanSource(ConversionState& s, RunFiles& files);
// The run summary lines.
void ShowSummary(ConversionState& s);

// Runs one conversion whose files are prepared in files: the start-up, the
// scan and the assembly. Errors are reported on the console's diagnostic
// stream; returns the exit status. A failed run removes the partial terrain
// file it was writing (never a file that existed before it). Out of memory
// and an interruption (platform::Interrupted) are passed on after that
// clean-up, for main to report.
int RunConversion(ConversionState& s, RunFiles& files, const std::string& sourceName);

// No arguments: the dialogue. Otherwise the command line (see
// run/command_line.hpp). Returns the exit status.
int RunProgram(platform::Console& console, const std::vector<std::string>& args);

// RunProgram with the one handler of every exception that ends the program
// (the run has cleaned up its files before): an interruption is
// "interrupted" with status 128 + the signal, out of memory is
// "out of memory" with status 3, anything else is named, also with 3.
int RunMain(platform::Console& console, const std::vector<std::string>& args);

}  // namespace traxgen
