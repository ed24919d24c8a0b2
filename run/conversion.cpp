#include "run/conversion.hpp"

#include <algorithm>
#include <exception>
#include <new>

#include "platform/signals.hpp"

#include "run/command_line.hpp"
#include "run/dialogue.hpp"
#include "state/conversion_state.hpp"
#include "state/source_diagnostics.hpp"
#include "run/scan.hpp"

namespace traxgen {

namespace {

// After a failed run the partial terrain file that this run created is
// removed: what it holds is incomplete. A device or standard output keeps
// what it got.
void RemoveIncompleteOutput(RunFiles& files) {
  if (!files.output || files.outputComplete) return;
  const std::string path = files.output->path();
  files.output.reset();
  if (files.outputKind == OutputKind::kNewFile || files.outputKind == OutputKind::kReplaceFile) {
    platform::RemoveFile(path);
  }
}

// Threads that copy the terrain file's records at the most.
constexpr unsigned kMostCopyThreads = 4;

}  // namespace

void OpenOutputFile(const RunNames& names, RunFiles& files) {
  using platform::FileLineWriter;
  switch (files.outputKind) {
    case OutputKind::kNewFile:
      // Looked at again when the file is complete (CommitOutputFile).
      if (platform::PathExists(names.outputFile)) {
        throw platform::FileError(names.outputFile, "appeared after this run chose the name; "
                                                    "it was left as it is");
      }
      files.output = platform::CreatePartialFile(names.outputFile);
      break;
    case OutputKind::kReplaceFile:
      files.output = platform::CreatePartialFile(files.replacedPath);
      break;
    case OutputKind::kDevice:
      files.output =
          std::make_unique<FileLineWriter>(names.outputFile, FileLineWriter::Mode::kReplace);
      break;
    case OutputKind::kStandardOutput:
      files.output = platform::OpenStandardOutput(names.outputFile);
      break;
  }
  // With threads, each buffer of the assembly is written while the next
  // one fills. The cell records of a file are copied in stretches written
  // at their offsets, on that many threads at once.
  if (files.threads >= 2) files.output->WriteBehindOnThread();
  if (files.outputKind == OutputKind::kNewFile || files.outputKind == OutputKind::kReplaceFile) {
    // The file system takes one write to a file at a time, so that more
    // threads than a few would only add buffers.
    files.output->WriteLayoutsOnThreads(std::min(files.threads, kMostCopyThreads));
  }
}

void CommitOutputFile(const RunNames& names, RunFiles& files) {
  files.output->Close();
  if (files.outputKind == OutputKind::kNewFile) {
    // A file that appeared under the name while the run was writing is the
    // user's: it stays.
    platform::RenameWithoutReplacing(files.output->path(), names.outputFile);
  } else if (files.outputKind == OutputKind::kReplaceFile) {
    platform::RenameFile(files.output->path(), files.replacedPath);
  }
  files.outputComplete = true;
}

int RunConversion(ConversionState& s, RunFiles& files, const std::string& sourceName) {
  platform::Console& console = *s.io.console;
  try {
    if (!StartUp(s, files, sourceName)) return kExitConverted;
    ScanSource(s, files);
    return kExitConverted;
  } catch (const SourceError& e) {
    console.Diagnostic(e.what());
    RemoveIncompleteOutput(files);
    return kExitBadSource;
  } catch (const platform::FileError& e) {
    console.Diagnostic("traxgen: " + (e.file().empty() ? e.reason() : std::string(e.what())));
    RemoveIncompleteOutput(files);
    return kExitFileError;
  } catch (const std::bad_alloc&) {
    RemoveIncompleteOutput(files);
    throw;
  } catch (const platform::Interrupted&) {
    RemoveIncompleteOutput(files);
    throw;
  } catch (const std::exception& e) {
    console.Diagnostic(std::string("traxgen: ") + e.what());
    RemoveIncompleteOutput(files);
    return kExitBadSource;
  } catch (...) {
    RemoveIncompleteOutput(files);
    throw;
  }
}

int RunProgram(platform::Console& console, const std::vector<std::string>& args) {
  if (!args.empty()) return RunCommandLine(console, args);
  ConversionState s;
  s.io.console = &console;
  RunFiles files;
  return RunConversion(s, files, std::string());
}

int RunMain(platform::Console& console, const std::vector<std::string>& args) {
  try {
    return RunProgram(console, args);
  } catch (const platform::Interrupted& e) {
    console.Diagnostic("traxgen: interrupted");
    return e.ExitStatus();
  } catch (const std::bad_alloc&) {
    console.Diagnostic("traxgen: out of memory");
    return kExitFileError;
  } catch (const std::exception& e) {
    console.Diagnostic(std::string("traxgen: ") + e.what());
    return kExitFileError;
  } catch (...) {
    console.Diagnostic("traxgen: an unexpected failure ended the run");
    return kExitFileError;
  }
}

}  // namespace traxgen
