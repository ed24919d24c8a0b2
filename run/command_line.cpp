#include "run/command_line.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

#include "inspect/inspect.hpp"
#include "platform/file_system.hpp"
#include "platform/path_text.hpp"
#include "run/conversion.hpp"
#include "run/dialogue.hpp"
#include "run/help_text.hpp"
#ifdef TRAXGEN_IMPORT
#include "run/import_command.hpp"
#endif
#include "run/run_report.hpp"
#include "run/source_roads.hpp"
#include "state/conversion_state.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

namespace {

constexpr const char* kStandardStream = "-";
constexpr const char* kStdinLabel = "<stdin>";
constexpr const char* kStdoutLabel = "<stdout>";
// Sources larger than this show the progress display on a terminal.
constexpr std::uint64_t kProgressThreshold = 1000 * 1000;

constexpr const char* kUsage =
    R"(Usage: traxgen [SOURCE...] [-o FILE|DIR/|-] [-f] [--temp FILE] [--no-keep-temp]
               [--lang en|de] [-q|-v] [--progress|--no-progress]
               [--strict] [--threads N] [--svg FILE|-] [--geojson FILE|-] [--html FILE|-] [--join]
               [--basemap URL|none]
       traxgen inspect [SOURCE] FILE... [--source SOURCE] [--check] [--temp]
               [--svg FILE|-] [--geojson FILE|-] [--html FILE|-] [--join] [--basemap URL|none]
               [-f] [-q|-v]
       traxgen import DATASET... [-o FILE.sca|-] [options]   (traxgen import --help)
       traxgen --help | --version

Converts the roads, rivers and outlines of SCASM scenery sources into
terrain-vector assembler sources for BGLC.

Each SOURCE is converted in turn into its own terrain file, without
questions or pauses: without -o the first free name of OUTPUT.ASM,
OUTPUT1.ASM ... OUTPUT98.ASM in the current folder. The file is written
as NAME.partial and takes its name only when it is complete. - reads the
source from standard input. A failing source does not stop the others.
Without arguments, traxgen asks for the source in a dialogue.)";

constexpr const char* kBasemapHelp =
    "the tiles under the map page's roads: a template such as "
    "https://tile.openstreetmap.org/{z}/{x}/{y}.png (the default, OpenStreetMap's standard "
    "tiles), or none";

constexpr HelpRow kConversionRows[] = {
    {"-o, --output FILE", "write the terrain file to FILE; an existing FILE is refused unless "
                          "--force is given; a device such as /dev/null is written to as it is"},
    {"-o DIR/", "each source to DIR/NAME.ASM (the folder is made when missing)"},
    {"-o -", "the terrain file to standard output; the summary and all messages to "
             "standard error"},
    {"-f, --force", "replace an existing FILE once the new one is complete"},
    {"--temp FILE", "the intermediate file (default TEMP.TMP beside the output)"},
    {"--no-keep-temp", "remove the intermediate file after a run that succeeded in every part"},
    {"--lang en|de", "the text set of the summary (and of the dialogue, when it is the only "
                     "argument)"},
    {"-q, --quiet", "no summary, no progress; only warnings and errors"},
    {"-v, --verbose", "one line per road and block and the totals, on standard error"},
    {"--progress, --no-progress", "a progress line on standard error (default: on a terminal, "
                                  "for sources over 1 MB)"},
    {"--strict", "every warning about a source is an error: exit status 1, no terrain file"},
    {"--threads N", "threads of the conversion: 1 the plain path, 2 or more also works out "
                    "the source's road segments ahead on N-1 threads and formats the records of "
                    "TEMP.TMP on N-1 more (at most 8 each), writes it and the terrain file behind, "
                    "its cell records copied on up to 4 threads (default: one per core, up to 6, "
                    "where three are free); the output is the same for any N"},
    {"--svg FILE|-", "also draw the converted roads as an SVG picture (one source only)"},
    {"--geojson FILE|-", "also write them as GeoJSON line strings (one source only)"},
    {"--html FILE|-", "also write a map page to open in a browser (one source only)"},
    {"--basemap URL|none", kBasemapHelp},
    {"--join", "draw each road as one line, its records joined, with its source line"},
    {"-h, --help", "this text; traxgen inspect --help for inspect"},
    {"-V, --version", "the version and the build's default language"},
};

constexpr const char* kInspectText =
    R"(Usage: traxgen inspect [SOURCE] FILE... [--source SOURCE] [--check] [--temp]
               [--svg FILE|-] [--geojson FILE|-] [--html FILE|-] [--join] [--basemap URL|none]
               [-f] [-q|-v]

traxgen inspect FILE... checks terrain files this program wrote (or its
intermediate files), summarises and draws them. Each FILE is read once, so
a pipe works too; its form is told by its first lines. With the source the
file was converted from (a first name ending in .sca, or --source), the
pictures carry each road's source line, and --check compares the file's
roads with the source's.)";

constexpr HelpRow kInspectRows[] = {
    {"--source SOURCE", "the source FILE was converted from, for the source lines"},
    {"--check", "compare the roads of FILE with those the source gives; a road missing or "
                "moved beyond one position unit is a fault (needs the source)"},
    {"--temp", "read FILE as an intermediate file, whatever its first lines say"},
    {"--svg FILE|-", "draw the roads as an SVG picture (one FILE only)"},
    {"--geojson FILE|-", "write the roads as GeoJSON line strings (one FILE only)"},
    {"--html FILE|-", "write a map page for a browser (one FILE only)"},
    {"--basemap URL|none", kBasemapHelp},
    {"--join", "draw each road as one line, its records joined"},
    {"-f, --force", "replace existing picture files"},
    {"-q, --quiet", "no summary; only the faults"},
    {"-v, --verbose", "also tell in which form each FILE was read"},
    {"-h, --help", "this text"},
};

constexpr const char* kConversionFooter =
    R"(Messages go to standard error as "traxgen: FILE:LINE: message"; with
--strict every warning is an error.

Exit status:
  0  every source was converted
  1  a source is malformed (the message names the file and line)
  2  wrong usage
  3  a file could not be read or written
  129, 130, 143  ended by SIGHUP, SIGINT (Ctrl-C) or SIGTERM; the partial
     terrain file is removed, the intermediate file keeps what was written
With several sources the highest status of any of them is returned.)";

constexpr const char* kInspectFooter =
    R"(Exit status: 0 every FILE is sound; 1 structural faults (or, with --check,
roads missing or moved), each listed as "traxgen: FILE:LINE: message"; 3 a
file could not be read or written.)";

#ifndef TRAXGEN_IMPORT
// import reads map data through GDAL; a build without GDAL has no import.
#ifdef _WIN32
constexpr const char* kNoImport =
    R"(the Windows build has no "traxgen import": it reads map data through GDAL,
which is not built for Windows here; import on Linux and convert the .sca
source it writes with this program)";
#else
constexpr const char* kNoImport =
    R"(this build has no "traxgen import": it reads map data through GDAL, which
was not found when traxgen was built)";
#endif
#endif

std::string ConversionHelp() {
  std::string help = std::string(kUsage) + "\n\n" + HelpTable("Options:", kConversionRows) +
                     "\n" + kConversionFooter + "\n";
#ifndef TRAXGEN_IMPORT
  help += "\nNote: " + std::string(kNoImport) + ".\n";
#endif
  return help;
}

std::string InspectHelp() {
  return std::string(kInspectText) + "\n\n" + HelpTable("Options of inspect:", kInspectRows) +
         "\n" + kInspectFooter + "\n";
}

std::string VersionText() {
  return "traxgen " + std::string(TRAXGEN_VERSION) + "\ndefault language: " +
         (kBuildLanguage == Language::kGerman ? "de" : "en");
}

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
  bool help = false;
  // traxgen inspect [SOURCE] FILE...
  std::vector<std::string> inspectFiles;
  std::string inspectSource;
  bool check = false;
  inspect::InspectOptions inspectOptions;
  bool inspectQuiet = false;
  bool inspectHelp = false;
};

bool IsFolderName(const std::string& path) {
  return platform::EndsInSeparator(path) || platform::IsDirectory(path);
}

std::string Folder(const std::string& path) {
  const std::filesystem::path parent = platform::PathOf(path).parent_path();
  return parent.empty() ? std::string() : platform::NameOf(parent) + "/";
}

// The output for source in the folder: its name with the ending .ASM.
std::string OutputInFolder(const std::string& folder, const std::string& source) {
  std::string name =
      platform::NameOf(platform::PathOf(source).filename().replace_extension(".ASM"));
  return platform::EndsInSeparator(folder) ? folder + name : folder + "/" + name;
}

bool ToStandardOutput(const std::string& name) { return name == kStandardStream; }

// How many of the pictures take standard output.
int PicturesToStandardOutput(const inspect::PictureFiles& pictures) {
  return ToStandardOutput(pictures.svg) + ToStandardOutput(pictures.geojson) +
         ToStandardOutput(pictures.html);
}

// A SCASM source given to inspect before the file it was converted into.
bool IsSourceName(const std::string& name) {
  return name.size() > 4 && EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".sca");
}

// Settles where the terrain file goes and how it is written. Throws
// FileError when it may not be written there. A folder that is missing is
// made only when -o named it with a trailing slash (makeFolder); otherwise
// the message names it.
void PlaceOutput(ConversionState& s, RunFiles& files, const Options& o, const std::string& output,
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
  return kExitFileError;
}

// Pictures are files of the user's like the terrain file: an existing one is
// replaced only when forced, and never when it is one of the run's own files
// or the other picture.
void CheckPictures(const inspect::PictureFiles& pictures, bool force,
                   std::vector<std::string> runFiles) {
  for (const std::string& picture : {pictures.svg, pictures.geojson, pictures.html}) {
    if (picture.empty() || ToStandardOutput(picture)) continue;
    for (const std::string& file : runFiles) {
      if (platform::SamePath(picture, file)) {
        throw platform::FileError(picture, "is also " + file + "; give the picture its own name");
      }
    }
    if (!force && platform::PathExists(picture) && !platform::IsStreamDevice(picture)) {
      throw platform::FileError(picture, "exists already; nothing was written (give --force to "
                                         "replace it)");
    }
    runFiles.push_back(picture);
  }
}

// The files a run writes besides the terrain file must not be it, nor the
// partial file it is written as, nor the source.
void CheckRunFiles(const ConversionState& s, const RunFiles& files) {
  if (files.outputKind == OutputKind::kStandardOutput) return;
  const std::string& output =
      files.outputKind == OutputKind::kReplaceFile ? files.replacedPath : s.names.outputFile;
  const std::string partial = platform::PartialName(output);
  if (platform::SamePath(files.tempPath, output) || platform::SamePath(files.tempPath, partial)) {
    throw platform::FileError(files.tempPath, "the intermediate file and the terrain file "
                                              "must differ");
  }
  if (platform::SamePath(s.names.sourceFile, partial)) {
    throw platform::FileError(partial, "is the source; the terrain file is written under this "
                                       "name until it is complete");
  }
}

struct SourceResult {
  int status = kExitConverted;
  std::int64_t blocks = 0;
};

// Converts one source into output ("" the first free OUTPUT*.ASM, "-"
// standard output).
SourceResult ConvertOne(platform::Console& outer, const Options& o, const std::string& source,
                        const std::string& output, bool makeFolder) {
  const bool toStdout = ToStandardOutput(output);
  CommandLineConsole console(outer, o.quiet, toStdout || PicturesToStandardOutput(o.pictures) > 0);
  ConversionState s;
  s.io.console = &console;
  s.io.interactive = false;
  s.io.strict = o.strict;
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
    if (output.empty()) ChooseOutputName(s.names);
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
  s.io.observer = &reporter;
  if (o.pictures.any()) s.io.observer = &roads.emplace(s.names.sourceFile, &reporter);
  // The dots are for a person watching: never into a log or a pipe.
  s.io.progressDots = !progress && console.ScreenIsTerminal();
  // The echo of an inverted outline's points belongs to the dialogue.
  s.io.echoInvertedOutline = o.verbose;

  SourceResult result{RunConversion(s, files, s.names.sourceFile), s.block.count};
  console.ClearStatus();
  if (result.status != kExitConverted) return result;
  if (o.pictures.any()) {
    try {
      WriteConversionPictures(s, files, o.pictures, roads->roads());
    } catch (const platform::FileError& e) {
      result.status = ReportFileError(console, e);
    }
  }
  // A run that failed in any part keeps its intermediate file, to look at.
  std::string reason;
  if (o.noKeepTemp && result.status == kExitConverted &&
      !platform::RemoveFile(files.tempPath, &reason)) {
    console.Diagnostic("traxgen: " + files.tempPath + ": warning: the intermediate file could "
                       "not be removed: " + reason);
  }
  return result;
}

// A basemap is a tile template or none.
std::string BasemapMisuse(const inspect::PictureFiles& pictures) {
  const std::string& basemap = pictures.basemap;
  if (basemap == "none") return {};
  for (const char* place : {"{z}", "{x}", "{y}"}) {
    if (basemap.find(place) == std::string::npos) {
      return "--basemap " + basemap + ": a tile template holds {z}, {x} and {y} (or give none)";
    }
  }
  return {};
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
  if (o.sources.size() > 1 && o.pictures.any()) {
    return "--svg, --geojson and --html take one source";
  }
  if (const std::string misuse = BasemapMisuse(o.pictures); !misuse.empty()) return misuse;
  if (ToStandardOutput(o.output) + PicturesToStandardOutput(o.pictures) > 1) {
    return "only one output can go to standard output (-)";
  }
  return {};
}

// Takes a source named before the files out of them.
void TakeInspectSource(Options& o) {
  if (o.inspectFiles.size() > 1 && IsSourceName(o.inspectFiles.front()) &&
      o.inspectSource.empty()) {
    o.inspectSource = o.inspectFiles.front();
    o.inspectFiles.erase(o.inspectFiles.begin());
  }
}

std::string InspectMisuse(const Options& o) {
  const inspect::PictureFiles& pictures = o.inspectOptions.pictures;
  if (!o.sources.empty()) {
    return "\"" + o.sources.front() + " inspect\" is ambiguous: inspect takes no source to "
           "convert (give a source named inspect as ./inspect)";
  }
  if (o.inspectFiles.empty()) return "inspect needs a FILE (traxgen inspect --help)";
  if (o.inspectFiles.size() > 1 && pictures.any()) {
    return "--svg, --geojson and --html take one FILE";
  }
  if (const std::string misuse = BasemapMisuse(pictures); !misuse.empty()) return misuse;
  if (PicturesToStandardOutput(pictures) > 1) {
    return "only one output can go to standard output (-)";
  }
  if (!o.inspectSource.empty() && o.inspectFiles.size() > 1) {
    return "with its source, inspect takes one FILE";
  }
  if (o.check && o.inspectSource.empty()) {
    return "--check compares with the source: give --source SOURCE (or SOURCE FILE)";
  }
  return {};
}

// Inspects each file in turn; returns the highest status.
int RunInspectCommand(platform::Console& outer, Options& o) {
  inspect::InspectOptions& io = o.inspectOptions;
  io.detectForm = true;
  CommandLineConsole console(outer, o.inspectQuiet, PicturesToStandardOutput(io.pictures) > 0);
  int worst = kExitConverted;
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
void ShowTotals(platform::Console& console, const Options& o, int failed, std::int64_t blocks) {
  const bool german = o.lang == "de" || (o.lang.empty() && kBuildLanguage == Language::kGerman);
  const auto sources = static_cast<std::int64_t>(o.sources.size());
  console.Print(german ? "traxgen: " + std::to_string(sources) + " Quelldateien, davon " +
                             std::to_string(failed) + " fehlerhaft; " + std::to_string(blocks) +
                             (blocks == 1 ? " Anweisung" : " Anweisungen") + " geändert"
                       : "traxgen: " + Counted(sources, "source", "sources") + ", " +
                             std::to_string(failed) + " failed; " +
                             Counted(blocks, "block", "blocks") + " found");
}

}  // namespace

int RunCommandLine(platform::Console& console, const std::vector<std::string>& args) {
  CLI::App app{"", "traxgen"};
  app.set_help_flag();
  app.set_version_flag("-V,--version", VersionText());
  Options o;
  app.add_flag("-h,--help", o.help);
  app.add_option("SOURCE", o.sources);
  app.add_option("-o,--output", o.output);
  app.add_flag("-f,--force", o.force);
  app.add_option("--temp", o.temp);
  app.add_flag("--no-keep-temp", o.noKeepTemp);
  app.add_flag("--strict", o.strict);
  app.add_option("--threads", o.threads)->check(CLI::Range(1u, 1024u));
  auto* lang = app.add_option("--lang", o.lang)->check(CLI::IsMember({"en", "de"}));
  auto* quiet = app.add_flag("-q,--quiet", o.quiet);
  auto* verbose = app.add_flag("-v,--verbose", o.verbose);
  quiet->excludes(verbose);
  auto* progress = app.add_flag("--progress,!--no-progress", o.progress);
  app.add_option("--svg", o.pictures.svg);
  app.add_option("--geojson", o.pictures.geojson);
  app.add_option("--html", o.pictures.html);
  app.add_flag("--join", o.pictures.join);
  app.add_option("--basemap", o.pictures.basemap);

  CLI::App* inspectCommand = app.add_subcommand("inspect");
  inspect::InspectOptions& io = o.inspectOptions;
  inspectCommand->set_help_flag();
  inspectCommand->add_flag("-h,--help", o.inspectHelp);
  inspectCommand->add_option("FILE", o.inspectFiles);
  inspectCommand->add_option("--source", o.inspectSource);
  inspectCommand->add_flag("--check", o.check);
  inspectCommand->add_flag("--temp", io.temp);
  inspectCommand->add_option("--svg", io.pictures.svg);
  inspectCommand->add_option("--geojson", io.pictures.geojson);
  inspectCommand->add_option("--html", io.pictures.html);
  inspectCommand->add_flag("--join", io.pictures.join);
  inspectCommand->add_option("--basemap", io.pictures.basemap);
  inspectCommand->add_flag("-f,--force", o.force);
  auto* inspectQuiet = inspectCommand->add_flag("-q,--quiet", o.inspectQuiet);
  auto* inspectVerbose = inspectCommand->add_flag("-v,--verbose", io.verbose);
  inspectQuiet->excludes(inspectVerbose);

#ifdef TRAXGEN_IMPORT
  import::ImportOptions importOptions;
  bool importHelp = false;
  CLI::App* importCommand = AddImportCommand(app, importOptions, importHelp);
#else
  // Whatever follows "import" is taken, so that the one message says why.
  CLI::App* importCommand = app.add_subcommand("import")->prefix_command();
  importCommand->set_help_flag();
#endif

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
#ifdef TRAXGEN_IMPORT
  if (importHelp) {
    console.Print(ImportHelp(), false);
    return kExitConverted;
  }
#else
  if (importCommand->parsed()) {
    console.Diagnostic("traxgen: " + std::string(kNoImport));
    return kExitUsage;
  }
#endif
  if (o.inspectHelp) {
    console.Print(InspectHelp(), false);
    return kExitConverted;
  }
  if (o.help) {
    console.Print(ConversionHelp(), false);
    return kExitConverted;
  }
  o.progressGiven = progress->count() > 0;

#ifdef TRAXGEN_IMPORT
  if (importCommand->parsed()) return RunImportCommand(console, importOptions);
#endif
  if (inspectCommand->parsed()) {
    TakeInspectSource(o);
    if (const std::string misuse = InspectMisuse(o); !misuse.empty()) {
      console.Diagnostic("traxgen: " + misuse);
      return kExitUsage;
    }
    o.inspectQuiet = o.inspectQuiet || o.quiet;
    io.verbose = io.verbose || o.verbose;
    return RunInspectCommand(console, o);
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
  int failed = 0;
  std::int64_t blocks = 0;
  const bool intoFolder = IsFolderName(o.output);
  // "-o DIR/" names a folder that may not exist yet: it is made as needed.
  const bool makeFolder = intoFolder && platform::EndsInSeparator(o.output);
  for (const std::string& source : o.sources) {
    const std::string output = intoFolder ? OutputInFolder(o.output, source) : o.output;
    const SourceResult result = ConvertOne(console, o, source, output, makeFolder);
    worst = std::max(worst, result.status);
    if (result.status == kExitConverted) {
      blocks += result.blocks;
    } else {
      failed += 1;
    }
  }
  if (o.sources.size() > 1 && !o.quiet) ShowTotals(console, o, failed, blocks);
  return worst;
}

}  // namespace traxgen
