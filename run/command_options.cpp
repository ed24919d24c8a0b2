/*
 * Turns the argument list into a command with its options, or into an exit status when nothing is
 * left to run. ParseCommandLine binds the options to one CommandLineOptions, lets CLI11 fill it,
 * answers help requests, and then applies the rules that span several options through Misuse or
 * InspectMisuse. Those two return a message, empty when all is well, which the parser prints
 * before it returns the usage status. The help texts are kept apart from the option declarations,
 * so a changed option has to be changed in both places.
 */
#include "run/command_options.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <set>
#include <sstream>
#include <string_view>

#include "platform/exit_status.hpp"
#include "platform/file_system.hpp"
#include "platform/path_text.hpp"
#include "run/help_text.hpp"
#ifdef TRAXGEN_IMPORT
#include "run/import_command.hpp"
#endif
#include "state/conversion_state.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

namespace {

// The usage lines: a build without import shows none for it.
constexpr const char* kUsage =
    R"(Usage: traxgen [SOURCE...] [-o FILE|DIR/|-] [-f] [--temp FILE] [--no-keep-temp]
               [--lang en|de] [-q|-v] [--progress|--no-progress]
               [--strict] [--threads N] [--svg FILE|-] [--geojson FILE|-] [--html FILE|-] [--join]
               [--basemap URL|none]
       traxgen inspect [SOURCE] FILE... [--source SOURCE] [--check] [--temp]
               [--svg FILE|-] [--geojson FILE|-] [--html FILE|-] [--join] [--basemap URL|none]
               [-f] [-q|-v]
)"
#ifdef TRAXGEN_IMPORT
    R"(       traxgen import DATASET... [-o FILE.sca|-] [options]   (traxgen import --help)
)"
#endif
    R"(       traxgen --help | --version

Converts the roads, rivers and outlines of SCASM scenery sources into
terrain-vector assembler sources for BGLC.

Each SOURCE is converted in turn into its own terrain file, without
questions or pauses: without -o the first free name of OUTPUT.ASM,
OUTPUT1.ASM ... OUTPUT98.ASM in the current folder. The file is written
as NAME.partial and takes its name only when it is complete. - reads the
source from standard input. A failing source does not stop the others.
Without arguments, traxgen asks for the source in a dialogue.)";

// Shared by the conversion and the inspect tables, so both describe the option alike.
constexpr const char* kBasemapHelp =
    "the tiles under the map page's roads: a template such as "
    "https://tile.openstreetmap.org/{z}/{x}/{y}.png (the default, OpenStreetMap's standard "
    "tiles), or none";

// These rows are display text alone: the parser never reads them. Defaults and limits quoted here
// have to be kept in step by hand with the code that applies them.
constexpr HelpRow kConversionRows[] = {
    {"-o, --output FILE", "write the terrain file to FILE; an existing FILE is refused unless "
                          "--force is given; a device such as /dev/null is written to as it is"},
    {"-o DIR/", "each source to DIR/NAME.ASM (the folder is made when missing)"},
    {"-o -", "the terrain file to standard output; the summary and all messages to "
             "standard error"},
    {"-f, --force", "replace an existing FILE once the new one is complete"},
    {"--temp FILE", "the intermediate file (default TEMP.TMP beside the output; with several "
                    "sources each keeps its own, named as its terrain file with the ending "
                    ".TMP: OUTPUT1.TMP, DIR/NAME.TMP)"},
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
                    "TEMP.TMP on N-1 more (at most 8 each), writes it behind the scan, and copies "
                    "the terrain file's cell records on up to 4 threads (default: one per core, "
                    "up to 6, where three are free); the output is the same for any N"},
    {"--svg FILE|-", "also draw the converted roads as an SVG picture (one source only)"},
    {"--geojson FILE|-", "also write them as GeoJSON line strings (one source only)"},
    {"--html FILE|-", "also write a map page to open in a browser (one source only)"},
    {"--basemap URL|none", kBasemapHelp},
    {"--join", "draw each road as one line, its records joined, with its source line"},
    {"-h, --help", "this text; traxgen inspect --help for inspect"},
    {"-V, --version", "the version, the build's default language and the licence"},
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

// Several options share a name with the conversion but not a meaning: --temp is a plain switch
// here, while a conversion expects a file name after it.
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

// Ends inside the exit status list, with a line break, because ConversionHelp appends the rows of
// InterruptStatusRows directly to it. Text that belongs after the list goes into kConversionEnd.
constexpr const char* kConversionFooter =
    R"(Messages go to standard error as "traxgen: FILE:LINE: message"; with
--strict every warning is an error.

Exit status:
  0  every source was converted (or the dialogue was declined)
  1  a source is malformed (the message names the file and line)
  2  wrong usage
  3  a file could not be read or written, or the memory ran out
)";

constexpr const char* kConversionEnd =
    R"(After a failure or an interruption the partial terrain file is removed;
the intermediate file keeps what was written. With several sources the
highest status of any of them is returned.)";

constexpr const char* kInspectFooter =
    R"(Exit status:
  0  every FILE is sound
  1  structural faults (or, with --check, roads missing or moved), each
     listed as "traxgen: FILE:LINE: message"
  2  wrong usage
  3  a file could not be read or written, or the memory ran out
)";

#ifndef TRAXGEN_IMPORT
// import reads map data through libosmium and, on Linux, GDAL; a build
// without them has no import.
constexpr const char* kNoImport =
    R"(this build has no "traxgen import": it reads map data through GDAL and
libosmium, which were not found when traxgen was built)";
#endif

// The order of the pieces matters: the interrupt rows continue the status list of the footer, and
// the closing paragraph follows them. A build without import adds its note at the very end.
std::string ConversionHelp() {
  std::string help = std::string(kUsage) + "\n\n" + HelpTable("Options:", kConversionRows) +
                     "\n" + kConversionFooter + InterruptStatusRows() + kConversionEnd + "\n";
#ifndef TRAXGEN_IMPORT
  help += "\nNote: " + std::string(kNoImport) + ".\n";
#endif
  return help;
}

// The interrupt rows come last here, since no closing paragraph follows the status list.
std::string InspectHelp() {
  return std::string(kInspectText) + "\n\n" + HelpTable("Options of inspect:", kInspectRows) +
         "\n" + kInspectFooter + InterruptStatusRows();
}

std::string VersionText() {
  return "traxgen " + std::string(TRAXGEN_VERSION) + "\ndefault language: " +
         (kBuildLanguage == Language::kGerman ? "de" : "en") +
         "\nCopyright (c) the TRAXGEN authors; free software under the MIT licence,\n"
         "given in the file LICENSE that comes with the program";
}

}  // namespace

// A trailing separator is enough, even when nothing of that name exists yet, which lets a
// conversion name a folder still to be made. Without the separator the folder must already exist;
// otherwise the name is taken as a file.
bool IsFolderName(const std::string& path) {
  return platform::EndsInSeparator(path) || platform::IsDirectory(path);
}

// The source's own folder is dropped and its last extension replaced: "DIR" with "maps/town.sca"
// gives "DIR/town.ASM", and "a.b.sca" becomes "a.b.ASM". Sources from different folders can
// therefore meet in one name, which Misuse checks for.
std::string OutputInFolder(const std::string& folder, const std::string& source) {
  std::string name =
      platform::NameOf(platform::PathOf(source).filename().replace_extension(".ASM"));
  return platform::EndsInSeparator(folder) ? folder + name : folder + "/" + name;
}

bool ToStandardOutput(const std::string& name) { return name == kStandardStream; }

// Each comparison counts as 0 or 1, so the sum runs from 0 to 3. Callers test it for more than one
// claim on the stream, or for any claim at all.
int PicturesToStandardOutput(const inspect::PictureFiles& pictures) {
  return ToStandardOutput(pictures.svg) + ToStandardOutput(pictures.geojson) +
         ToStandardOutput(pictures.html);
}

namespace {

// A SCASM source given to inspect before the file it was converted into.
bool IsSourceName(const std::string& name) {
  // The length test keeps the subtraction from wrapping around on short names, and it also means
  // that a bare ".sca" does not count as a source.
  return name.size() > 4 && EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".sca");
}

// A basemap is a tile template or none.
std::string BasemapMisuse(const inspect::PictureFiles& pictures) {
  // The check runs whether or not --basemap was given, so the default held in PictureFiles has to
  // pass it too; otherwise every plain run would be refused.
  const std::string& basemap = pictures.basemap;
  if (basemap == "none") return {};
  // Each placeholder must occur somewhere, in any order. The first one that is absent ends the
  // check with the message.
  for (const char* place : {"{z}", "{x}", "{y}"}) {
    if (basemap.find(place) == std::string::npos) {
      return "--basemap " + basemap + ": a tile template holds {z}, {x} and {y} (or give none)";
    }
  }
  return {};
}

// Checks what the options allow together; returns a message for a misuse.
std::string Misuse(const CommandLineOptions& o) {
  // The stream is used up by its first reader, so a second "-" among the sources would find
  // nothing left.
  const auto stdinSources = std::count(o.sources.begin(), o.sources.end(), kStandardStream);
  if (stdinSources > 1) return "standard input (-) can be read only once";
  // An empty output is allowed with several sources: each one then takes the next free default
  // name.
  if (o.sources.size() > 1 && !o.output.empty() && !IsFolderName(o.output)) {
    return "with several sources, -o must name a folder (DIR/)";
  }
  // One shared name would have every source write over the intermediate file of the one before.
  if (o.sources.size() > 1 && !o.temp.empty()) {
    return "with several sources, --temp cannot name the intermediate file: each source keeps "
           "its own, named as its terrain file with the ending .TMP";
  }
  // The name in a folder is derived from the source's file name, which a stream lacks.
  if (stdinSources > 0 && IsFolderName(o.output)) {
    return "standard input (-) has no name for a terrain file in a folder; give -o FILE or -o -";
  }
  // The names are compared as they will be written, not as the sources were given: a/town.sca and
  // b/town.sca with -o DIR/ both become DIR/town.ASM, and the second insertion fails. This stops
  // the run before the first source is converted.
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
  // The terrain file counts as one claim beside the three pictures: "-o - --svg -" adds up to 2
  // and is refused, as the two texts would run together.
  if (ToStandardOutput(o.output) + PicturesToStandardOutput(o.pictures) > 1) {
    return "only one output can go to standard output (-)";
  }
  return {};
}

// Takes a source named before the files out of them.
void TakeInspectSource(CommandLineOptions& o) {
  // With "town.sca OUTPUT.ASM" the first name becomes the source and one file remains. A single
  // name is left in place, so that InspectMisuse can explain why a source cannot be inspected; the
  // same happens when --source was given as well.
  if (o.inspectFiles.size() > 1 && IsSourceName(o.inspectFiles.front()) &&
      o.inspectSource.empty()) {
    o.inspectSource = o.inspectFiles.front();
    o.inspectFiles.erase(o.inspectFiles.begin());
  }
}

std::string InspectMisuse(const CommandLineOptions& o) {
  const inspect::PictureFiles& pictures = o.inspectOptions.pictures;
  // Names typed before the word inspect are taken by the main command's SOURCE option, so anything
  // there means that the two commands were mixed.
  if (!o.sources.empty()) {
    return "\"" + o.sources.front() + " inspect\" is ambiguous: inspect takes no source to "
           "convert (give a source named inspect as ./inspect)";
  }
  if (o.inspectFiles.empty()) return "inspect needs a FILE (traxgen inspect --help)";
  // Runs after TakeInspectSource, so a source name still in the list is either alone, not in first
  // place, or an extra beside --source.
  for (const std::string& file : o.inspectFiles) {
    if (IsSourceName(file)) {
      return file + " is a SCASM source, and inspect reads the files a conversion writes: "
             "\"traxgen " + file + "\" converts it, naming each fault in it, and \"traxgen "
             "inspect --source " + file + " OUTPUT.ASM --check\" checks the terrain file "
             "converted from it";
    }
  }
  if (o.inspectFiles.size() > 1 && pictures.any()) {
    return "--svg, --geojson and --html take one FILE";
  }
  if (const std::string misuse = BasemapMisuse(pictures); !misuse.empty()) return misuse;
  if (PicturesToStandardOutput(pictures) > 1) {
    return "only one output can go to standard output (-)";
  }
  // One source gives the roads of one terrain file, so it cannot be matched against several.
  if (!o.inspectSource.empty() && o.inspectFiles.size() > 1) {
    return "with its source, inspect takes one FILE";
  }
  if (o.check && o.inspectSource.empty()) {
    return "--check compares with the source: give --source SOURCE (or SOURCE FILE)";
  }
  return {};
}

}  // namespace

// The steps after parsing depend on their order: help comes before the misuse checks, so that it
// works with incomplete arguments, and the inspect command is settled before an empty source list
// is treated as a mistake.
CommandLine ParseCommandLine(platform::Console& console, const std::vector<std::string>& args) {
  CommandLine result;
  CommandLineOptions& o = result.options;
  // For the ends at which nothing more is to run: it sets the status, leaves the command as it
  // was, and returns a copy of the result.
  const auto done = [&result](int status) {
    result.status = status;
    return result;
  };
  CLI::App app{"", "traxgen"};
  // Without arguments this removes CLI11's built-in help flag. The -h below is then an ordinary
  // flag, and the program prints its own help text after parsing.
  app.set_help_flag();
  // CLI11 reports this flag by throwing, so the version text is printed in the catch block below
  // and ends with the success status.
  app.set_version_flag("-V,--version", VersionText());
  app.add_flag("-h,--help", o.help);
  app.add_option("SOURCE", o.sources);
  app.add_option("-o,--output", o.output);
  app.add_flag("-f,--force", o.force);
  app.add_option("--temp", o.temp);
  app.add_flag("--no-keep-temp", o.noKeepTemp);
  app.add_flag("--strict", o.strict);
  // ConvertOne takes over the count when it is above 0. The range refuses a typed 0, which would
  // otherwise pass for an option not given.
  app.add_option("--threads", o.threads)->check(CLI::Range(1u, 1024u));
  // The returned pointer is kept because the count of this option decides later whether --lang
  // stood alone.
  auto* lang = app.add_option("--lang", o.lang)->check(CLI::IsMember({"en", "de"}));
  auto* quiet = app.add_flag("-q,--quiet", o.quiet);
  auto* verbose = app.add_flag("-v,--verbose", o.verbose);
  // Giving both makes the parse fail, which ends as wrong usage.
  quiet->excludes(verbose);
  // The "!" makes the second name store false in the same variable. The value alone cannot tell
  // --no-progress from no option at all, hence the count taken after parsing.
  auto* progress = app.add_flag("--progress,!--no-progress", o.progress);
  app.add_option("--svg", o.pictures.svg);
  app.add_option("--geojson", o.pictures.geojson);
  app.add_option("--html", o.pictures.html);
  app.add_flag("--join", o.pictures.join);
  app.add_option("--basemap", o.pictures.basemap);

  // The subcommand has its own option set. What is typed before the word inspect goes to the main
  // command's variables, what follows it to the ones bound here.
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
  // Bound to the same variable as the main -f, so either position works; the picture check reads
  // this one value for both commands.
  inspectCommand->add_flag("-f,--force", o.force);
  auto* inspectQuiet = inspectCommand->add_flag("-q,--quiet", o.inspectQuiet);
  auto* inspectVerbose = inspectCommand->add_flag("-v,--verbose", io.verbose);
  inspectQuiet->excludes(inspectVerbose);

#ifdef TRAXGEN_IMPORT
  bool importHelp = false;
  CLI::App* importCommand = AddImportCommand(app, o.importOptions, importHelp);
#else
  // Whatever follows "import" is taken, so that the one message says why.
  CLI::App* importCommand = app.add_subcommand("import")->prefix_command();
  importCommand->set_help_flag();
#endif

  // CLI11 takes a vector of arguments in reverse order, as it consumes them from the back. Passing
  // args unreversed would read the command line backwards.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    std::ostringstream out, err;
    // CLI11 sorts its text into the two streams: the version goes to out with code 0, a real error
    // to err with another code. Every code but 0 is folded into the one usage status that the help
    // text promises.
    const int code = app.exit(e, out, err);
    if (!out.str().empty()) console.Print(out.str(), false);
    if (!err.str().empty()) console.DiagnosticText("traxgen: " + err.str());
    return done(code == 0 ? platform::kExitSuccess : platform::kExitUsage);
  }
#ifdef TRAXGEN_IMPORT
  // Tested ahead of the command itself, so that import --help is answered without a conversion
  // being started.
  if (importHelp) {
    console.Print(ImportHelp(), false);
    return done(platform::kExitSuccess);
  }
#else
  if (importCommand->parsed()) {
    console.Diagnostic("traxgen: " + std::string(kNoImport));
    return done(platform::kExitUsage);
  }
#endif
  // Answered before InspectMisuse runs, since that would object to the absent FILE.
  if (o.inspectHelp) {
    console.Print(InspectHelp(), false);
    return done(platform::kExitSuccess);
  }
  if (o.help) {
    console.Print(ConversionHelp(), false);
    return done(platform::kExitSuccess);
  }
  // Lets ConvertOne tell a choice from the default: when this is false it decides by the terminal
  // and the size of the source.
  o.progressGiven = progress->count() > 0;

#ifdef TRAXGEN_IMPORT
  if (importCommand->parsed()) {
    result.command = Command::kImport;
    return result;
  }
#endif
  if (inspectCommand->parsed()) {
    // Has to come before the check: InspectMisuse refuses any source name still among the files,
    // which would include the leading one.
    TakeInspectSource(o);
    if (const std::string misuse = InspectMisuse(o); !misuse.empty()) {
      console.Diagnostic("traxgen: " + misuse);
      return done(platform::kExitUsage);
    }
    // Merges the flags typed before the word inspect with those after it, so "traxgen -q inspect
    // FILE" is as quiet as "traxgen inspect -q FILE".
    o.inspectQuiet = o.inspectQuiet || o.quiet;
    io.verbose = io.verbose || o.verbose;
    result.command = Command::kInspect;
    return result;
  }

  if (o.sources.empty()) {
    // --lang alone: the dialogue in that text set.
    // (count_all counts the program itself once.)
    if (!o.lang.empty() && app.count_all() == app.count() + lang->count()) {
      // With "--lang de" both counts are 2, the program and the one option. Adding --strict makes
      // the full count 3, so the call falls through to the message about the absent source.
      result.command = Command::kDialogue;
      return result;
    }
    console.Diagnostic("traxgen: no source given (traxgen --help tells the usage)");
    return done(platform::kExitUsage);
  }
  // The last gate before a conversion: the code that runs it relies on the combinations being
  // settled here, such as one source at most when pictures are drawn.
  if (const std::string misuse = Misuse(o); !misuse.empty()) {
    console.Diagnostic("traxgen: " + misuse);
    return done(platform::kExitUsage);
  }
  result.command = Command::kConvert;
  return result;
}

}  // namespace traxgen
