#include "run/import_command.hpp"

namespace traxgen {

namespace {

constexpr const char* kImportFooter = R"(Each feature becomes a RefPoint block of the SCASM source, by the first rule
of the mapping it matches: a road, river or coastline, a lake, island or
other outline, or nothing. The built-in rules are for OpenStreetMap tags
(--print-mapping shows them; --mapping FILE.json replaces them).

Exit status:
  0  the source was written
  1  the data cannot be used (a layer without a coordinate system; with
     --strict, any warning)
  2  wrong usage, or a mapping file in error (the message names its line)
  3  a dataset could not be opened or read, or the source not written)";

}  // namespace

CLI::App* AddImportCommand(CLI::App& app, import::ImportOptions& o) {
  CLI::App* command = app.add_subcommand(
      "import", "turn map data (OpenStreetMap, shapefiles, GeoPackages, GeoJSON, anything GDAL "
                "opens) into a SCASM road source");
  command->add_option("DATASET", o.datasets, "vector datasets to read");
  command->add_option("-o,--output", o.output,
                      "the SCASM source to write (- standard output; default NAME.sca after the "
                      "first dataset, in the current folder)")
      ->type_name("FILE");
  command->add_option("--mapping", o.mapping, "rules of the mapping, in place of the built-in")
      ->type_name("FILE.json");
  command->add_flag("--print-mapping", o.printMapping, "show the built-in mapping and end");
  command->add_option("--layer", o.layers, "read only this layer (repeatable)")
      ->type_name("NAME")
      ->allow_extra_args(false);
  command->add_option("--where", o.where, "OGR attribute filter for each layer")
      ->type_name("EXPR");
  command->add_option("--bbox", o.bbox, "keep what lies in this box, cut at its edges")
      ->type_name("W,S,E,N");
  command->add_option("--simplify", o.simplify,
                      "leave out vertices within this distance of the simplified line")
      ->type_name("METRES");
  command->add_option("--s-srs", o.sourceSrs,
                      "the coordinate system of the data, in place of the layers' own")
      ->type_name("SRS");
  command->add_flag("--stats", o.stats, "counts per kind, per skipped value, widths, precision");
  auto* quiet = command->add_flag("-q,--quiet", o.quiet, "only warnings and errors");
  auto* verbose = command->add_flag("-v,--verbose", o.verbose, "the layers read");
  quiet->excludes(verbose);
  command->add_flag("-f,--force", o.force, "replace an existing output file");
  command->add_flag("--strict", o.strict, "every warning is an error");
  command->footer(kImportFooter);
  return command;
}

}  // namespace traxgen
