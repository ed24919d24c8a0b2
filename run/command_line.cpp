#include "run/command_line.hpp"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include "inspect/inspect.hpp"
#include "run/conversion.hpp"
#include "state/conversion_state.hpp"
#include "run/dialogue.hpp"
#include "run/run_report.hpp"

namespace traxgen {

namespace {

constexpr const char* kStandardStream = "-";
constexpr const char* kStdinLabel = "<stdin>";
constexpr const char* kStdoutLabel = "<stdout>";
// Sources larger than this show the progress display on a terminal.
constexpr std::uint64_t kProgressThreshold = 1000 * 1000;

constexpr const char* kFooter = R"(Without arguments, traxgen asks for the source in a dialogue.
"traxgen inspect FILE" checks a terrain file (traxgen inspect --help).

Each SOURCE is converted in turn into its own terrain file: without -o the
first free name of OUTPUT.ASM, OUTPUT1.ASM ... OUTPUT98.ASM in the current
folder; with -o DIR/ the source's name with the ending .ASM in that folder.
An existing terrain file is never touched unless --force is given.

Messages: "traxgen: FILE:LINE: message" on standard error; with --strict
every warning is an error.

Exit status:
  0  every source was converted
  1  a source is malformed (the message names the file and line)
  2  wrong usage
  3  a file could not be read or written
With several sources the highest status of any of them is returned.)";

struct Options {
  std::vector<std::string> sources;
  std::string output;
  bool force = false;
  std::string temp;
  bool noKeepTemp = false;
  bool strict = false;
  unsigned threads = 0;  // 0: as many as the cores allow
  std::string lang;
  bool quiet = false;
  bool verbose = false;
  bool progress = false;
  bool progressGiven = false;
  inspect::PictureFiles pictures;
  // traxgen inspect FILE
  bool inspect = false;
  inspect::InspectOptions inspectOptions;
};

bool IsFolderName(const std::string& path) {
  return !path.empty() && (path.back() == '/' || platform::IsDirectory(path));
}

std::string Folder(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string() : parent.string() + "/";
}

// The output for source in the folder: its name with the ending .ASM.
std::string OutputInFolder(const std::string& folder, const std::string& source) {
  std::string name = std::filesystem::path(source).filename().replace_extension(".ASM").string();
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Settles where the terrain file goes and how it is written. Throws
// FileError when it may not be written there.
void PlaceOutput(ConversionState& s, RunFiles& files, const Options& o, const std::string& output) {
  if (output.empty()) return;  // the first free OUTPUT*.ASM, chosen at start-up
  s.names.outputFile = output;
  if (output == kStandardStream) {
    s.names.outputFile = kStdoutLabel;
    files.outputKind = OutputKind::kStandardOutput;
    return;
  }
  if (platform::SamePath(output, s.names.sourceFile)) {
    throw platform::FileError(output, "this is the source itself");
  }
  if (!platform::PathExists(output)) {
    files.outputKind = OutputKind::kNewFile;
  } else if (!o.force) {
    throw platform::FileError(output, "exists already; nothing was written (give --force to "
                                      "replace it)");
  } else if (platform::IsDirectory(output)) {
    throw platform::FileError(output, "is a directory");
  } else if (platform::IsRegularFile(output)) {
    files.outputKind = OutputKind::kReplaceFile;
    std::error_code error;
    files.replacedPath =
        std::filesystem::weakly_canonical(std::filesystem::absolute(output, error), error).string();
    if (error) files.replacedPath = output;
  } else {
    files.outputKind = OutputKind::kDevice;
  }
}

int ReportFileError(platform::Console& console, const platform::FileError& e) {
  console.Diagnostic(std::string("traxgen: ") + e.what());
  return kExitFileError;
}

// Pictures are files of the user's like the terrain file: an existing one is
// replaced only when forced, and never when it is one of the run's own files
// or the other picture.
void CheckPictures(const inspect::PictureFiles& pictures, bool force,
                   std::vector<std::string> runFiles) {
  for (const std::string& picture : {pictures.svg, pictures.geojson}) {
    if (picture.empty()) continue;
    for (const std::string& file : runFiles) {
      if (platform::SamePath(picture, file)) {
        throw platform::FileError(picture, "is also " + file + "; give the picture its own name");
      }
    }
    if (!force && platform::PathExists(picture)) {
      throw platform::FileError(picture, "exists already; nothing was written (give --force to "
                                         "replace it)");
    }
    runFiles.push_back(picture);
  }
}

// Converts one source into output ("" the first free OUTPUT*.ASM, "-"
// standard output).
int ConvertOne(platform::Console& outer, const Options& o, const std::string& source,
               const std::string& output) {
  const bool toStdout = output == kStandardStream;
  CommandLineConsole console(outer, o.quiet, toStdout);
  ConversionState s;
  s.io.console = &console;
  s.io.interactive = false;
  s.io.strict = o.strict;
  if (o.lang == "en") s.names.language = Language::kEnglish;
  if (o.lang == "de") s.names.language = Language::kGerman;

  RunFiles files;
  if (o.threads > 0) files.threads = o.threads;
  const bool fromStdin = source == kStandardStream;
  s.names.sourceFile = fromStdin ? kStdinLabel : source;
  try {
    PlaceOutput(s, files, o, output);
    if (!o.temp.empty()) {
      files.tempPath = o.temp;
    } else if (!output.empty() && !toStdout) {
      files.tempPath = Folder(output) + kTempFileName;
    }
    // The output name is settled first, so that no picture can take it.
    if (output.empty()) ChooseOutputName(s.names);
    std::vector<std::string> own = {s.names.sourceFile, files.tempPath};
    if (!toStdout) own.push_back(s.names.outputFile);
    CheckPictures(o.pictures, o.force, own);
    if (!output.empty() && !toStdout && platform::SamePath(files.tempPath, output)) {
      throw platform::FileError(files.tempPath, "the intermediate file and the terrain file "
                                                "must differ");
    }
    // The source is opened first, so that a missing source leaves the
    // intermediate file of an earlier run as it was.
    files.source = fromStdin ? std::make_unique<platform::FileLineReader>(stdin, kStdinLabel)
                             : std::make_unique<platform::FileLineReader>(source);
  } catch (const platform::FileError& e) {
    return ReportFileError(console, e);
  }

  const std::uint64_t size = fromStdin ? 0 : platform::FileSize(source);
  bool progress = console.DiagnosticIsTerminal() && size > kProgressThreshold;
  if (o.progressGiven) progress = o.progress;
  if (o.quiet) progress = false;
  RunReporter reporter(console, *files.source, size, progress, o.verbose);
  s.io.observer = &reporter;
  s.io.progressDots = !progress && !o.quiet;

  int status = RunConversion(s, files, s.names.sourceFile);
  console.ClearStatus();
  if (status != kExitConverted) return status;
  if (!o.pictures.svg.empty() || !o.pictures.geojson.empty()) {
    // TEMP.TMP holds the same records as the terrain file, which may have
    // gone to standard output.
    try {
      inspect::WritePictures(files.tempPath, true, s.names.sourceFile, o.pictures);
    } catch (const platform::FileError& e) {
      status = ReportFileError(console, e);
    }
  }
  if (o.noKeepTemp) platform::RemoveFile(files.tempPath);
  return status;
}

// Checks what the options allow together; returns a message for a misuse.
std::string Misuse(const Options& o) {
  const auto stdinSources = std::count(o.sources.begin(), o.sources.end(), kStandardStream);
  if (stdinSources > 1) return "standard input (-) can be read only once";
  if (o.sources.size() > 1 && !o.output.empty() && !IsFolderName(o.output)) {
    return "with several sources, -o must name a folder (DIR/)";
  }
  if (stdinSources > 0 && IsFolderName(o.output)) {
    return "standard input (-) has no name for a terrain file in a folder; give -o FILE or -o -";
  }
  if (IsFolderName(o.output)) {
    std::set<std::string> names;
    for (const std::string& source : o.sources) {
      if (!names.insert(OutputInFolder(o.output, source)).second) {
        return "two sources would both be written to " + OutputInFolder(o.output, source);
      }
    }
  }
  if (o.sources.size() > 1 && (!o.pictures.svg.empty() || !o.pictures.geojson.empty())) {
    return "--svg and --geojson take one source";
  }
  return {};
}

}  // namespace

int RunCommandLine(platform::Console& console, const std::vector<std::string>& args) {
  CLI::App app{"Converts the roads, rivers and outlines of SCASM scenery sources into "
               "terrain-vector assembler sources for BGLC.",
               "traxgen"};
  app.set_version_flag("--version", "traxgen " + std::string(TRAXGEN_VERSION));
  app.footer(kFooter);
  Options o;
  app.add_option("SOURCE", o.sources, "SCASM source to convert; - reads standard input");
  app.add_option("-o,--output", o.output,
                 "write the terrain file to FILE (- standard output, DIR/ a folder)")
      ->type_name("FILE");
  app.add_flag("-f,--force", o.force, "replace an existing terrain file given by -o");
  app.add_option("--temp", o.temp, "the intermediate file (default TEMP.TMP beside the output)")
      ->type_name("FILE");
  app.add_flag("--no-keep-temp", o.noKeepTemp, "remove the intermediate file after success");
  app.add_flag("--strict", o.strict,
               "every warning about a source is an error: exit status 1, no terrain file");
  app.add_option("--threads", o.threads,
                 "threads of the conversion: 1 the plain path, 2 also writes TEMP.TMP behind the "
                 "scan, 3 or more also reads the source ahead (default 3 on three or more cores)")
      ->type_name("N")
      ->check(CLI::Range(1u, 1024u));
  auto* lang = app.add_option("--lang", o.lang, "text set of the dialogue and the summary")
                   ->check(CLI::IsMember({"en", "de"}));
  auto* quiet = app.add_flag("-q,--quiet", o.quiet, "no summary and no progress");
  auto* verbose = app.add_flag("-v,--verbose", o.verbose,
                               "an account of every block and road on standard error");
  quiet->excludes(verbose);
  auto* progress = app.add_flag("--progress,!--no-progress", o.progress,
                                "a progress line on standard error (default: on a terminal, "
                                "for sources over 1 MB)");
  app.add_option("--svg", o.pictures.svg, "also draw the converted roads as an SVG picture")
      ->type_name("FILE");
  app.add_option("--geojson", o.pictures.geojson, "also write them as GeoJSON line strings")
      ->type_name("FILE");

  CLI::App* inspectCommand = app.add_subcommand(
      "inspect", "check a terrain file this program wrote, summarise it, and draw it");
  inspect::InspectOptions& io = o.inspectOptions;
  inspectCommand->add_option("FILE", io.file, "the terrain file (or TEMP.TMP with --temp)")
      ->required();
  inspectCommand->add_flag("--temp", io.temp, "FILE is an intermediate file");
  inspectCommand->add_option("--svg", io.pictures.svg, "draw the roads as an SVG picture")
      ->type_name("FILE");
  inspectCommand->add_option("--geojson", io.pictures.geojson,
                             "write the roads as GeoJSON line strings")
      ->type_name("FILE");
  inspectCommand->add_flag("-f,--force", o.force, "replace existing picture files");
  inspectCommand->footer(
      "Exit status: 0 the file is sound; 1 structural faults, each listed as\n"
      "\"traxgen: FILE:LINE: message\"; 3 a file could not be read or written.");

  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    std::ostringstream out, err;
    const int code = app.exit(e, out, err);
    if (!out.str().empty()) console.Print(out.str(), false);
    if (!err.str().empty()) console.DiagnosticText("traxgen: " + err.str());
    return code == 0 ? kExitConverted : kExitUsage;
  }
  o.progressGiven = progress->count() > 0;

  if (inspectCommand->parsed()) {
    try {
      CheckPictures(io.pictures, o.force, {io.file});
    } catch (const platform::FileError& e) {
      return ReportFileError(console, e);
    }
    return inspect::RunInspect(console, io);
  }

  if (o.sources.empty()) {
    // --lang alone: the dialogue in that text set.
    // (count_all counts the program itself once.)
    if (!o.lang.empty() && app.count_all() == app.count() + lang->count()) {
      ConversionState s;
      s.io.console = &console;
      s.names.language = o.lang == "de" ? Language::kGerman : Language::kEnglish;
      RunFiles files;
      return RunConversion(s, files, std::string());
    }
    console.Diagnostic("traxgen: no source given (traxgen --help tells the usage)");
    return kExitUsage;
  }
  if (const std::string misuse = Misuse(o); !misuse.empty()) {
    console.Diagnostic("traxgen: " + misuse);
    return kExitUsage;
  }

  int worst = kExitConverted;
  for (const std::string& source : o.sources) {
    const std::string output = IsFolderName(o.output) ? OutputInFolder(o.output, source) : o.output;
    worst = std::max(worst, ConvertOne(console, o, source, output));
  }
  return worst;
}

}  // namespace traxgen
