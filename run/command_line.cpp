#include "run/command_line.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "inspect/inspect.hpp"
#include "platform/exit_status.hpp"
#include "platform/file_system.hpp"
#include "platform/path_text.hpp"
#include "run/command_options.hpp"
#include "run/conversion.hpp"
#include "run/dialogue.hpp"
#ifdef TRAXGEN_IMPORT
#include "run/import_command.hpp"
#endif
#include "run/run_report.hpp"
#include "run/source_roads.hpp"
#include "state/conversion_state.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

namespace {

// The two labels take the place of a file name in the state, so that messages and the summary have
// something to show for a stream.
constexpr const char* kStdinLabel = "<stdin>";
constexpr const char* kStdoutLabel = "<stdout>";
// Sources larger than this show the progress display on a terminal.
constexpr std::uint64_t kProgressThreshold = 1000 * 1000;

// The result ends in a slash so that a file name can be appended directly: "a/b.asm" gives "a/". A
// bare name gives an empty string, which leaves the appended name in the current folder.
std::string Folder(const std::string& path) {
  const std::filesystem::path parent = platform::PathOf(path).parent_path();
  return parent.empty() ? std::string() : platform::NameOf(parent) + "/";
}


// Settles where the terrain file goes and how it is written. Throws
// FileError when it may not be written there. A folder that is missing is
// made only when -o named it with a trailing slash (makeFolder); otherwise
// the message names it.
void PlaceOutput(ConversionState& s, RunFiles& files, const CommandLineOptions& o, const std::string& output,
                 bool makeFolder) {
  if (output.empty()) return;  // the first free OUTPUT*.ASM, chosen at start-up
  s.names.outputFile = output;
  if (ToStandardOutput(output)) {
    s.names.outputFile = kStdoutLabel;
    files.outputKind = OutputKind::kStandardOutput;
    return;
  }
  if (platform::SamePath(output, s.names.sourceFile)) {
    throw platform::FileError(output, "this is the source itself");
  }
  if (platform::IsStreamDevice(output)) {
    files.outputKind = OutputKind::kDevice;  // /dev/null, /dev/stdout: nothing is replaced
  } else if (!platform::PathExists(output)) {
    files.outputKind = OutputKind::kNewFile;
    const std::string folder = Folder(output);
    if (!makeFolder && !folder.empty() && !platform::IsDirectory(folder)) {
      throw platform::FileError(folder, "the folder does not exist; " + output +
                                            " cannot be written there");
    }
  } else if (!o.force) {
    throw platform::FileError(output, "exists already; nothing was written (give --force to "
                                      "replace it)");
  } else if (platform::IsDirectory(output)) {
    throw platform::FileError(output, "is a directory");
  } else if (platform::IsRegularFile(output)) {
    files.outputKind = OutputKind::kReplaceFile;
    std::error_code error;
    files.replacedPath =
        platform::NameOf(std::filesystem::weakly_canonical(
            std::filesystem::absolute(platform::PathOf(output), error), error));
    if (error) files.replacedPath = output;
  } else {
    files.outputKind = OutputKind::kDevice;
  }
}

int ReportFileError(platform::Console& console, const platform::FileError& e) {
  console.Diagnostic(std::string("traxgen: ") + e.what());
  return platform::kExitFileError;
}

// Pictures are files of the user's like the terrain file: an existing one is
// replaced only when forced, and never when it is one of the run's own files
// or the other picture.
void CheckPictures(const inspect::PictureFiles& pictures, bool force,
                   std::vector<std::string> runFiles) {
  for (const std::string& picture : {pictures.svg, pictures.geojson, pictures.html}) {
    if (picture.empty() || ToStandardOutput(picture)) continue;
    for (const std::string& file : runFiles) {
      // Force plays no part in this test; it only lifts the refusal of an existing file below.
      if (platform::SamePath(picture, file)) {
        throw platform::FileError(picture, "is also " + file + "; give the picture its own name");
      }
    }
    if (!force && platform::PathExists(picture) && !platform::IsStreamDevice(picture)) {
      throw platform::FileError(picture, "exists already; nothing was written (give --force to "
                                         "replace it)");
    }
    // An accepted picture joins the list, so with "--svg a --html a" the second one is refused as
    // being also a. The list is a copy, and the caller's stays as it was.
    runFiles.push_back(picture);
  }
}

// The intermediate file is not the terrain file.
void CheckRunFiles(const ConversionState& s, const RunFiles& files) {
  if (files.outputKind == OutputKind::kStandardOutput) return;
  const std::string& output =
      files.outputKind == OutputKind::kReplaceFile ? files.replacedPath : s.names.outputFile;
  if (platform::SamePath(files.tempPath, output)) {
    throw platform::FileError(files.tempPath, "the intermediate file and the terrain file "
                                              "must differ");
  }
}

struct SourceResult {
  int status = platform::kExitSuccess;
  std::int64_t blocks = 0;
};

// Converts one source into output ("" the first free OUTPUT*.ASM, "-"
// standard output).
SourceResult ConvertOne(platform::Console& outer, const CommandLineOptions& o, const std::string& source,
                        const std::string& output, bool makeFolder) {
  const bool toStdout = ToStandardOutput(output);
  CommandLineConsole console(outer, o.quiet, toStdout || PicturesToStandardOutput(o.pictures) > 0);
  ConversionState s;
  s.io.console = &console;
  s.io.options.interactive = false;
  s.io.options.strict = o.strict;
  if (o.lang == "en") s.names.language = Language::kEnglish;
  if (o.lang == "de") s.names.language = Language::kGerman;
  s.names.sourceInSummary = o.sources.size() > 1;

  RunFiles files;
  if (o.threads > 0) files.threads = o.threads;
  const bool fromStdin = source == kStandardStream;
  s.names.sourceFile = fromStdin ? kStdinLabel : source;
  try {
    PlaceOutput(s, files, o, output, makeFolder);
    if (!o.temp.empty()) {
      files.tempPath = o.temp;
    } else if (files.outputKind == OutputKind::kNewFile ||
               files.outputKind == OutputKind::kReplaceFile) {
      // Beside a file named by -o; a device's folder (/dev) is no place for it.
      files.tempPath = Folder(output) + kTempFileName;
    }
    // The output name is settled first, so that no picture can take it.
    if (output.empty()) {
      ChooseOutputName(s.names);
      files.outputKind = OutputKind::kFirstFreeName;
    }
    // Of several sources, each keeps its own intermediate file, named as
    // its terrain file with the ending .TMP.
    if (o.sources.size() > 1 && o.temp.empty()) {
      files.tempPath =
          platform::NameOf(platform::PathOf(s.names.outputFile).replace_extension(".TMP"));
    }
    CheckRunFiles(s, files);
    std::vector<std::string> own = {s.names.sourceFile, files.tempPath};
    if (!toStdout) own.push_back(s.names.outputFile);
    CheckPictures(o.pictures, o.force, own);
    // The source is opened first, so that a missing source leaves the
    // intermediate file of an earlier run as it was.
    files.source = fromStdin ? std::make_unique<platform::FileLineReader>(stdin, kStdinLabel)
                             : std::make_unique<platform::FileLineReader>(source);
    if (makeFolder) platform::CreateFolders(Folder(output));
  } catch (const platform::FileError& e) {
    return {ReportFileError(console, e)};
  }

  const std::uint64_t size = fromStdin ? 0 : platform::FileSize(source);
  bool progress = console.DiagnosticIsTerminal() && size > kProgressThreshold;
  if (o.progressGiven) progress = o.progress;
  if (o.quiet) progress = false;
  RunReporter reporter(console, *files.source, size, progress, o.verbose);
  // The table of the roads, an entry per road, is kept only for the
  // pictures.
  std::optional<RoadTableObserver> roads;
  s.hooks.observer = &reporter;
  if (o.pictures.any()) s.hooks.observer = &roads.emplace(s.names.sourceFile, &reporter);
  // The dots are for a person watching: never into a log or a pipe.
  s.io.options.progressDots = !progress && console.ScreenIsTerminal();
  // The echo of an inverted outline's points belongs to the dialogue.
  s.io.options.echoInvertedOutline = o.verbose;

  SourceResult result{RunConversion(s, files, s.names.sourceFile), s.block.count};
  console.ClearStatus();
  if (result.status != platform::kExitSuccess) return result;
  if (o.pictures.any()) {
    try {
      WriteConversionPictures(s, files, o.pictures, roads->roads());
    } catch (const platform::FileError& e) {
      result.status = ReportFileError(console, e);
    }
  }
  // A run that failed in any part keeps its intermediate file, to look at.
  try {
    SettleTempFile(files, !o.noKeepTemp || result.status != platform::kExitSuccess);
  } catch (const platform::FileError& e) {
    result.status = ReportFileError(console, e);
  }
  return result;
}

// Inspects each file in turn; returns the highest status.
int RunInspectCommand(platform::Console& outer, CommandLineOptions& o) {
  inspect::InspectOptions& io = o.inspectOptions;
  io.detectForm = true;
  CommandLineConsole console(outer, o.inspectQuiet, PicturesToStandardOutput(io.pictures) > 0);
  int worst = platform::kExitSuccess;
  for (const std::string& file : o.inspectFiles) {
    io.file = file;
    try {
      std::vector<std::string> own = {file};
      if (!o.inspectSource.empty()) own.push_back(o.inspectSource);
      CheckPictures(io.pictures, o.force, own);
    } catch (const platform::FileError& e) {
      worst = std::max(worst, ReportFileError(console, e));
      continue;
    }
    const int status = o.inspectSource.empty()
                           ? inspect::RunInspect(console, io)
                           : RunInspectWithSource(console, io, o.inspectSource, o.check);
    worst = std::max(worst, status);
  }
  return worst;
}

// The line after several sources: how many failed, and the blocks of all.
void ShowTotals(platform::Console& console, const CommandLineOptions& o, int failed, std::int64_t blocks) {
  const bool german = o.lang == "de" || (o.lang.empty() && kBuildLanguage == Language::kGerman);
  const auto sources = static_cast<std::int64_t>(o.sources.size());
  console.Print(german ? "traxgen: " + std::to_string(sources) + " Quelldateien, davon " +
                             std::to_string(failed) + " fehlerhaft; " + std::to_string(blocks) +
                             (blocks == 1 ? " Anweisung" : " Anweisungen") + " geändert"
                       : "traxgen: " + Counted(sources, "source", "sources") + ", " +
                             std::to_string(failed) + " failed; " +
                             Counted(blocks, "block", "blocks") + " found");
}

// Converts each source in turn; returns the highest status.
int RunConversionCommand(platform::Console& console, const CommandLineOptions& o) {
  int worst = platform::kExitSuccess;
  int failed = 0;
  std::int64_t blocks = 0;
  const bool intoFolder = IsFolderName(o.output);
  // "-o DIR/" names a folder that may not exist yet: it is made as needed.
  const bool makeFolder = intoFolder && platform::EndsInSeparator(o.output);
  for (const std::string& source : o.sources) {
    const std::string output = intoFolder ? OutputInFolder(o.output, source) : o.output;
    const SourceResult result = ConvertOne(console, o, source, output, makeFolder);
    worst = std::max(worst, result.status);
    if (result.status == platform::kExitSuccess) {
      blocks += result.blocks;
    } else {
      failed += 1;
    }
  }
  if (o.sources.size() > 1 && !o.quiet) ShowTotals(console, o, failed, blocks);
  return worst;
}

}  // namespace

int RunCommandLine(platform::Console& console, const std::vector<std::string>& args) {
  CommandLine line = ParseCommandLine(console, args);
  CommandLineOptions& o = line.options;
  switch (line.command) {
    case Command::kNone:
      return line.status;
    case Command::kDialogue: {
      ConversionState s;
      s.io.console = &console;
      s.names.language = o.lang == "de" ? Language::kGerman : Language::kEnglish;
      RunFiles files;
      return RunDialogue(s, files);
    }
    case Command::kInspect:
      return RunInspectCommand(console, o);
    case Command::kImport:
#ifdef TRAXGEN_IMPORT
      return RunImportCommand(console, o.importOptions);
#else
      return line.status;
#endif
    case Command::kConvert:
      return RunConversionCommand(console, o);
  }
  return line.status;
}

}  // namespace traxgen
