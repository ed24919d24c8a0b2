#include "run/conversion.hpp"

#include <unistd.h>

#include <exception>

#include "run/command_line.hpp"
#include "state/conversion_state.hpp"
#include "state/source_diagnostics.hpp"
#include "run/dialogue.hpp"
#include "run/scan.hpp"

namespace traxgen {

namespace {

// After a failed run the terrain file that this run created is removed:
// what it holds is incomplete. A device or standard output keeps what it got.
void RemoveIncompleteOutput(RunFiles& files) {
  if (!files.output || files.outputComplete) return;
  const std::string path = files.output->path();
  files.output.reset();
  if (files.outputKind == OutputKind::kNewFile || files.outputKind == OutputKind::kReplaceFile) {
    platform::RemoveFile(path);
  }
}

}  // namespace

void OpenOutputFile(const RunNames& names, RunFiles& files) {
  using platform::FileLineWriter;
  switch (files.outputKind) {
    case OutputKind::kNewFile:
      files.output =
          std::make_unique<FileLineWriter>(names.outputFile, FileLineWriter::Mode::kCreateNew);
      break;
    case OutputKind::kReplaceFile:
      files.output = platform::CreatePartialFile(files.replacedPath);
      break;
    case OutputKind::kDevice:
      files.output =
          std::make_unique<FileLineWriter>(names.outputFile, FileLineWriter::Mode::kReplace);
      break;
    case OutputKind::kStandardOutput:
      files.output = std::make_unique<FileLineWriter>(STDOUT_FILENO, names.outputFile);
      break;
  }
}

void CommitOutputFile(RunFiles& files) {
  files.output->Close();
  if (files.outputKind == OutputKind::kReplaceFile) {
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
  } catch (const std::exception& e) {
    console.Diagnostic(std::string("traxgen: ") + e.what());
    RemoveIncompleteOutput(files);
    return kExitBadSource;
  }
}

int RunProgram(platform::Console& console, const std::vector<std::string>& args) {
  if (!args.empty()) return RunCommandLine(console, args);
  ConversionState s;
  s.io.console = &console;
  RunFiles files;
  return RunConversion(s, files, std::string());
}

}  // namespace traxgen
