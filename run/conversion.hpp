// The program as a whole: the dialogue or the command line, the scan, the
// assembly, and the exit status.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/exit_status.hpp"
#include "platform/line_writer.hpp"
#include "platform/partial_file.hpp"
#include "platform/thread_start.hpp"

namespace traxgen {

struct ConversionState;
struct RunNames;

inline constexpr const char* kTempFileName = "TEMP.TMP";

// How the terrain file is written.
enum class OutputKind {
  kNewFile,         // written under a partial name, renamed to NAME when complete
  kFirstFreeName,   // the same, NAME the first free OUTPUT*.ASM when complete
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
  // TEMP.TMP under a partial name of its own, written by temp and read
  // back through its own descriptor, until the run ends (SettleTempFile).
  std::unique_ptr<platform::PartialFile> tempFile;
  std::unique_ptr<platform::FileLineWriter> temp;
  std::unique_ptr<platform::FileLineReader> source;  // the SCASM source
  // For the kinds of files (not a device, not standard output) the terrain
  // file under a partial name beside its final name, until it is complete.
  std::unique_ptr<platform::PartialFile> outputFile;
  std::unique_ptr<platform::FileLineWriter> output;  // writes the terrain file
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
// that appeared meanwhile: a name the run chose is chosen again, the next
// free one; a replacement takes the place of the old file.
void CommitOutputFile(RunNames& names, RunFiles& files);

// Ends the intermediate file of the run: closed and given its name
// (replacing a file of that name, so that of several runs that write one
// the last to end wins), or removed when keep is false. Throws FileError.
void SettleTempFile(RunFiles& files, bool keep);

// Opens the output file, scans the whole source, writes the terrain file and
// shows the summary.
void ScanSource(ConversionState& s, RunFiles& files);
// The run summary lines.
void ShowSummary(ConversionState& s);

// Runs one conversion whose files are prepared in files: the start-up, the
// scan and the assembly. Errors are reported on the console's diagnostic
// stream; returns the exit status. A failed run removes the partial terrain
// file it was writing (never a file that existed before it) and gives the
// intermediate file its name with what was written. Out of memory and an
// interruption (platform::Interrupted) are passed on after that clean-up,
// for main to report. After a run that succeeded the intermediate file is
// still partial, for the caller to draw from and to settle.
int RunConversion(ConversionState& s, RunFiles& files, const std::string& sourceName);
// The dialogue's conversion: RunConversion, and the intermediate file kept.
int RunDialogue(ConversionState& s, RunFiles& files);

// No arguments: the dialogue. Otherwise the command line (see
// run/command_line.hpp). Returns the exit status.
int RunProgram(platform::Console& console, const std::vector<std::string>& args);

// RunProgram with the one handler of every exception that ends the program
// (the run has cleaned up its files before): an interruption is
// "interrupted" with status 128 + the signal, out of memory is
// "out of memory" with status 3, anything else is named, also with 3.
int RunMain(platform::Console& console, const std::vector<std::string>& args);

}  // namespace traxgen
