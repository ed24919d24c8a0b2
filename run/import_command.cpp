/*
 * Connects the import subcommand to the command line, its help page and the code that does the
 * import. AddImportCommand binds the options to the caller's ImportOptions; once the command line
 * is parsed, the caller can show ImportHelp or pass the filled options to RunImportCommand. On
 * Windows that calls the import directly, elsewhere it goes through an entry point looked up in a
 * loadable module. The help texts are written by hand, apart from the option definitions.
 */
#include "run/import_command.hpp"

#ifndef _WIN32
#include "platform/loadable_module.hpp"
#endif
#include "platform/signals.hpp"
#include "run/conversion.hpp"
#include "run/help_text.hpp"

namespace traxgen {

namespace {

constexpr const char* kImportUsage =
    R"(Usage: traxgen import DATASET... [-o FILE.sca|-] [--mapping FILE.json] [--print-mapping]
               [--layer NAME]... [--where EXPR] [--bbox W,S,E,N] [--simplify METRES]
               [--s-srs SRS] [--oo NAME=VALUE]... [--node-locations memory|file]
               [--stats] [-q|-v] [-f] [--strict]

)"
#ifdef _WIN32
    R"(Turns map data (OpenStreetMap extracts as .osm.pbf, .o5m or .opl, and
GeoJSON) into a SCASM road source that traxgen converts.)";
#else
    R"(Turns map data (OpenStreetMap extracts, GeoJSON, and shapefiles,
GeoPackages and the rest GDAL opens) into a SCASM road source that traxgen
converts.)";
#endif

// These rows are only text: an option added to or changed in AddImportCommand must be changed here
// and in the usage lines too, as nothing ties them together.
constexpr HelpRow kImportRows[] = {
    {"-o, --output FILE.sca|-", "the SCASM source to write (- standard output; default NAME.sca "
                                "after the first dataset, in the current folder)"},
    {"--mapping FILE.json", "rules of the mapping, in place of the built-in ones"},
    {"--print-mapping", "show the built-in mapping and end"},
    {"--layer NAME", "read only this layer (repeatable)"},
    {"--where EXPR", "attribute filter for each layer, as in OGR SQL (highway IN ('primary', "
                     "'secondary'))"},
    {"--bbox W,S,E,N", "keep what lies in this box (degrees), cut at its edges"},
    {"--simplify METRES", "leave out vertices within this distance of the simplified line"},
    {"--s-srs SRS", "the coordinate system of the data, in place of the layers' own"},
    {"--oo NAME=VALUE", "an open option of GDAL's driver, as ogr2ogr -oo, for the formats read "
                        "through GDAL (repeatable): X_POSSIBLE_NAMES=lon for a table"},
    {"--node-locations memory|file", "where the node locations of OpenStreetMap data are kept "
                                     "(default: in a file without a name for a large extract)"},
    {"--stats", "counts per kind, per skipped value, widths, precision"},
    {"-q, --quiet", "only warnings and errors"},
    {"-v, --verbose", "also the layers read"},
    {"-f, --force", "replace an existing output file"},
    {"--strict", "every warning is an error"},
    {"-h, --help", "this text"},
};

// The text stops in the middle of the row for status 3, because builds other than Windows add one
// more cause to it. The closing newline stands after the condition so that both variants end their
// row before InterruptStatusRows follows.
constexpr const char* kImportFooter =
    R"(Each feature becomes a RefPoint block of the SCASM source, by the first rule
of the mapping it matches: a road, river or coastline, a lake, island or
other outline, or nothing. The built-in rules are for OpenStreetMap tags
(--print-mapping shows them; --mapping FILE.json replaces them).

Exit status:
  0  the source was written
  1  the data cannot be used (a layer without a coordinate system, no
     layer with geometry; with --strict, any warning)
  2  wrong usage, or a mapping file in error (the message names its line)
  3  a dataset could not be opened or read (or is in a format this build does
     not read), the source not written)"
#ifndef _WIN32
    R"(, or the import module (traxgen-import.so) not
     loaded)"
#endif
    "\n";

#ifndef _WIN32
// Where the module is looked for besides the program's own folder: the
// installed one as seen from the installed program (wherever the installed
// tree was put), then as the build named it.
constexpr const char* kInstalledFromProgram = TRAXGEN_IMPORT_MODULE_FROM_BINDIR;
constexpr const char* kInstalledModuleDir = TRAXGEN_IMPORT_MODULE_DIR;
#endif

}  // namespace

// The options are bound by reference and filled only when app parses, so o and help must still
// exist then. The command returned belongs to app.
CLI::App* AddImportCommand(CLI::App& app, import::ImportOptions& o, bool& help) {
  CLI::App* command = app.add_subcommand("import");
  // Removes the help flag CLI11 adds by itself, which would end parsing by an exception and show
  // generated text. The flag added next merely sets help, leaving the caller to show ImportHelp.
  command->set_help_flag();
  command->add_flag("-h,--help", help);
  // Not marked as required, so a command line such as "import --print-mapping" parses without a
  // dataset. Parsing alone therefore does not guarantee that there is one.
  command->add_option("DATASET", o.datasets);
  command->add_option("-o,--output", o.output);
  command->add_option("--mapping", o.mapping);
  command->add_flag("--print-mapping", o.printMapping);
  // Each --layer takes exactly one value and is repeated for more. Otherwise a list option goes on
  // taking the words after it: in "--layer roads town.gpkg" the dataset would become a second
  // layer. The same holds for --oo below.
  command->add_option("--layer", o.layers)->allow_extra_args(false);
  command->add_option("--where", o.where);
  command->add_option("--bbox", o.bbox);
  command->add_option("--simplify", o.simplify);
  command->add_option("--s-srs", o.sourceSrs);
  command->add_option("--oo", o.openOptions)->allow_extra_args(false);
  command->add_option("--node-locations", o.nodeLocations);
  command->add_flag("--stats", o.stats);
  auto* quiet = command->add_flag("-q,--quiet", o.quiet);
  auto* verbose = command->add_flag("-v,--verbose", o.verbose);
  // CLI11 applies the exclusion in both directions, so giving both flags is a parse error in
  // either order.
  quiet->excludes(verbose);
  command->add_flag("-f,--force", o.force);
  command->add_flag("--strict", o.strict);
  return command;
}

std::string ImportHelp() {
  return std::string(kImportUsage) + "\n\n" + HelpTable("Options of import:", kImportRows) +
         "\n" + kImportFooter + InterruptStatusRows();
}

int RunImportCommand(platform::Console& console, const import::ImportOptions& options) {
#ifdef _WIN32
  return import::RunImport(console, options);
#else
  const std::string program = platform::ProgramDirectory();
  std::vector<std::string> paths;
  // Without a known program folder, the two paths built from it would start at the root directory,
  // so only the folder named by the build is tried. The order of the list is the order of
  // preference.
  if (!program.empty()) {
    paths.push_back(program + "/" + import::kImportModuleName);
    paths.push_back(program + "/" + kInstalledFromProgram + "/" + import::kImportModuleName);
  }
  paths.push_back(std::string(kInstalledModuleDir) + "/" + import::kImportModuleName);
  std::string error;
  void* entry = platform::LoadModuleSymbol(paths, import::kImportEntryName, error);
  if (entry == nullptr) {
    console.Diagnostic("traxgen: import is not available: " + error);
    return platform::kExitFileError;
  }
  // The cast is unchecked: the function in the module must have exactly the signature of
  // ImportEntry, so a change to that type requires program and module to be built together. The
  // console and the address of InterruptSignal are passed in, so the module works with the
  // program's own.
  return reinterpret_cast<import::ImportEntry>(entry)(console, options,
                                                      &platform::InterruptSignal);
#endif
}

}  // namespace traxgen
