#include "run/conversion.hpp"

#include <algorithm>
#include <exception>
#include <new>

#include "output/assembly.hpp"
#include "output/indexed_temp_writer.hpp"
#include "output/queued_temp_writer.hpp"
#include "platform/file_system.hpp"
#include "platform/signals.hpp"
#include "run/command_line.hpp"
#include "run/dialogue.hpp"
#include "scan/prepared_source.hpp"
#include "scan/scan.hpp"
#include "state/conversion_state.hpp"
#include "state/source_diagnostics.hpp"
#include "text/number_text.hpp"

namespace traxgen {

namespace {

// After a failed run the partial terrain file that this run created is
// removed: what it holds is incomplete. A device or standard output keeps
// what it got. The intermediate file keeps what was written, to look at.
void CleanUpAfterFailure(RunFiles& files) {
  if (!files.outputComplete) {
    files.output.reset();
    files.outputFile.reset();
  }
  try {
    SettleTempFile(files, true);
  } catch (const platform::FileError&) {
    // The run has failed already; its own error is the one reported.
  }
}

// Threads that copy the terrain file's records at the most.
constexpr unsigned kMostCopyThreads = 4;

}  // namespace

void OpenOutputFile(const RunNames& names, RunFiles& files) {
  using platform::FileLineWriter;
  switch (files.outputKind) {
    case OutputKind::kFirstFreeName:
      files.outputFile = std::make_unique<platform::PartialFile>(names.outputFile);
      files.output = files.outputFile->Writer();
      break;
    case OutputKind::kNewFile:
      // Looked at again when the file is complete (CommitOutputFile).
      if (platform::PathExists(names.outputFile)) {
        throw platform::FileError(names.outputFile, "appeared after this run chose the name; "
                                                    "it was left as it is");
      }
      files.outputFile = std::make_unique<platform::PartialFile>(names.outputFile);
      files.output = files.outputFile->Writer();
      break;
    case OutputKind::kReplaceFile:
      files.outputFile = std::make_unique<platform::PartialFile>(files.replacedPath);
      files.output = files.outputFile->Writer();
      break;
    case OutputKind::kDevice:
      files.output =
          std::make_unique<FileLineWriter>(names.outputFile, FileLineWriter::Mode::kReplace);
      break;
    case OutputKind::kStandardOutput:
      files.output = platform::OpenStandardOutput(names.outputFile);
      break;
  }
  // The cell records of a file are copied in stretches written at their
  // offsets, on that many threads at once.
  if (files.outputFile) {
    // The file system takes one write to a file at a time, so that more
    // threads than a few would only add buffers.
    files.output->WriteLayoutsOnThreads(std::min(files.threads, kMostCopyThreads));
  }
}

void CommitOutputFile(RunNames& names, RunFiles& files) {
  files.output->Close();
  // A file that appeared under the name of a new one while the run was
  // writing is the user's: it stays. Another run may have taken the name
  // this one chose.
  using Naming = platform::PartialFile::Naming;
  switch (files.outputKind) {
    case OutputKind::kFirstFreeName:
      while (!files.outputFile->CommitIfFree(names.outputFile)) ChooseOutputName(names);
      break;
    case OutputKind::kNewFile:
      files.outputFile->Commit(Naming::kNew);
      break;
    case OutputKind::kReplaceFile:
      files.outputFile->Commit(Naming::kReplace);
      break;
    case OutputKind::kDevice:
    case OutputKind::kStandardOutput:
      break;
  }
  files.outputComplete = true;
}

void SettleTempFile(RunFiles& files, bool keep) {
  if (!files.tempFile) return;
  if (files.temp) files.temp->Close();
  if (keep) {
    files.tempFile->Commit(platform::PartialFile::Naming::kReplace);
  } else {
    files.tempFile->Remove();
  }
}

void ShowSummary(ConversionState& s) {
  platform::Console& console = *s.io.console;
  const bool english = s.names.language == Language::kEnglish;
  const bool singular = s.block.count < 2;
  std::string_view words;
  if (english) {
    words = singular ? " block found " : " blocks found ";
  } else {
    words = singular ? " Anweisung geändert" : " Anweisungen geändert";
  }
  console.Print("");
  console.Print("");
  console.Print("                       " + PrintedNumber(static_cast<float>(s.block.count)) + std::string(words));
  console.Print("");
  if (s.names.sourceInSummary) {
    console.Print((english ? "                        Source:       "
                           : "                        Quelldatei:   ") +
                  s.names.sourceFile);
  }
  console.Print((english ? "                        Output is to: "
                         : "                        Ausgabedatei: ") +
                s.names.outputFile);
  console.Print("");
  console.Print("");
}

void ScanSource(ConversionState& s, RunFiles& files) {
  OpenOutputFile(s.names, files);
  // The index of the cell sections is built from what is written to
  // TEMP.TMP. With threads, its records are formatted on all but one of
  // them and written behind the scan, and the source's road segments are
  // worked out ahead on as many; what is written is the same.
  IndexedTempWriter indexed(*files.temp, CellSectionIndex(files.tempPath));
  std::unique_ptr<QueuedTempWriter> queued;
  if (files.threads >= 2) queued = QueuedTempWriter::Start(indexed, files.threads - 1);
  TempWriter& temp = queued ? static_cast<TempWriter&>(*queued) : indexed;
  std::optional<PreparedSource> prepared;
  if (files.threads >= 2) {
    prepared.emplace(*files.source, files.threads - 1);
    // Where the system started none of its threads, the scan reads the
    // source itself.
    if (prepared->threads() == 0) prepared.reset();
  }
  s.io.temp = &temp;
  if (prepared) {
    s.io.source = &*prepared;
    s.hooks.segments = &*prepared;
  }
  // However the scan ends, the state points at the source itself again,
  // and at no writer of TEMP.TMP, which end here.
  struct Untap {
    ConversionState& s;
    platform::LineReader* source;
    ~Untap() {
      s.io.temp = nullptr;
      s.io.source = source;
      s.hooks.segments = nullptr;
    }
  } untap{s, files.source.get()};
  ScanLines(s, prepared ? &*prepared : nullptr);
  // Its threads and blocks are done with before the assembly.
  s.io.source = files.source.get();
  s.hooks.segments = nullptr;
  prepared.reset();
  if (s.road.count == 0) {
    WarnSource(s.io, "no road was found: nothing starts one (RoadStart, RiverStart, "
                     "RoadMoveTo, RRStart, or a Points list after a \"; lake\" hint), so " +
                         s.names.outputFile + " holds no cells");
  }

  FinishTempFile(s);
  // The threads end, and the storage of their blocks is freed for the
  // assembly.
  if (queued) queued->Finish();
  queued.reset();
  CellSectionIndex index = indexed.Finish();
  files.temp->Close();
  if (s.hooks.observer) s.hooks.observer->ScanFinished(s);

  files.output->Reserve(index.recordBytes());
  platform::LineWriter& out = *files.output;
  // TEMP.TMP is read through the run's own descriptor: no other file that
  // takes its name meanwhile is read.
  platform::FileRangeCopier tempReads(files.tempFile->descriptor(), files.tempPath);
  AssembleOutputFile(s.cells, std::move(index), tempReads, out);
  WriteCellIndex(s.cells, out);
  WriteTextureList(out);
  CommitOutputFile(s.names, files);

  ShowSummary(s);
  Pause(s.io);
}

int RunConversion(ConversionState& s, RunFiles& files, const std::string& sourceName) {
  platform::Console& console = *s.io.console;
  try {
    if (!StartUp(s, files, sourceName)) return platform::kExitSuccess;
    ScanSource(s, files);
    return platform::kExitSuccess;
  } catch (const SourceError& e) {
    console.Diagnostic(e.what());
    CleanUpAfterFailure(files);
    return platform::kExitBadInput;
  } catch (const platform::LineTooLong& e) {
    // Every line before it was read and counted.
    console.Diagnostic("traxgen: " + s.io.sourceLabel + ":" + std::to_string(s.io.sourceLine + 1) +
                       ": " + e.what() + ", more than any statement can be");
    CleanUpAfterFailure(files);
    return platform::kExitBadInput;
  } catch (const platform::FileError& e) {
    console.Diagnostic("traxgen: " + (e.file().empty() ? e.reason() : std::string(e.what())));
    CleanUpAfterFailure(files);
    return platform::kExitFileError;
  } catch (const std::bad_alloc&) {
    CleanUpAfterFailure(files);
    throw;
  } catch (const platform::Interrupted&) {
    CleanUpAfterFailure(files);
    throw;
  } catch (const std::exception& e) {
    console.Diagnostic(std::string("traxgen: ") + e.what());
    CleanUpAfterFailure(files);
    return platform::kExitFileError;
  } catch (...) {
    CleanUpAfterFailure(files);
    throw;
  }
}

int RunDialogue(ConversionState& s, RunFiles& files) {
  const int status = RunConversion(s, files, std::string());
  if (status != platform::kExitSuccess) return status;
  try {
    SettleTempFile(files, true);
  } catch (const platform::FileError& e) {
    s.io.console->Diagnostic(std::string("traxgen: ") + e.what());
    return platform::kExitFileError;
  }
  return status;
}

int RunProgram(platform::Console& console, const std::vector<std::string>& args) {
  if (!args.empty()) return RunCommandLine(console, args);
  ConversionState s;
  s.io.console = &console;
  RunFiles files;
  return RunDialogue(s, files);
}

int RunMain(platform::Console& console, const std::vector<std::string>& args) {
  try {
    return RunProgram(console, args);
  } catch (const platform::Interrupted& e) {
    console.Diagnostic("traxgen: interrupted");
    return e.ExitStatus();
  } catch (const std::bad_alloc&) {
    console.Diagnostic("traxgen: out of memory");
    return platform::kExitFileError;
  } catch (const std::exception& e) {
    console.Diagnostic(std::string("traxgen: ") + e.what());
    return platform::kExitFileError;
  } catch (...) {
    console.Diagnostic("traxgen: an unexpected failure ended the run");
    return platform::kExitFileError;
  }
}

}  // namespace traxgen
