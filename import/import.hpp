// traxgen import: vector map data (OpenStreetMap extracts, GeoJSON and, where
// the build has GDAL, shapefiles, GeoPackages and the rest GDAL opens)
// turned into a SCASM road source.
#pragma once

#include <string>
#include <vector>

#include "platform/console.hpp"

namespace traxgen::import {

struct ImportOptions {
  std::vector<std::string> datasets;
  std::string output;   // "" NAME.sca after the first dataset; "-" standard output
  std::string mapping;  // JSON file of rules; "" the built-in rules
  bool printMapping = false;
  std::vector<std::string> layers;
  std::string where;
  std::string bbox;  // "W,S,E,N" in degrees
  double simplify = 0;  // metres; 0 off
  std::string sourceSrs;
  std::string nodeLocations;  // "memory", "file"; "" by the size of the extract
  std::vector<std::string> openOptions;  // GDAL's open options, NAME=VALUE
  bool stats = false;
  bool quiet = false;
  bool verbose = false;
  bool force = false;
  bool strict = false;
};

// Runs the import; messages go to console.Diagnostic, the source to the
// output file (or console.Print for "-", --print-mapping too). Returns 0
// (written), 1 (malformed data: a layer without a coordinate system, no
// layer with geometry, with --strict any warning), 2 (wrong usage, a
// mapping file in error) or 3 (a file could not be read or written).
int RunImport(platform::Console& console, const ImportOptions& options);

// On Linux the import is built as a module of its own (traxgen-import.so,
// with GDAL) that the program loads only for traxgen import, and this is its
// one entry:
// RunImport, after the module's handlers of the interrupting signals have
// taken over from the program's (the module holds a copy of platform/ of its
// own, and with it the note of a signal). programSignal tells the signal the
// program noted before that.
extern "C" int TraxgenImportEntry(platform::Console& console, const ImportOptions& options,
                                  int (*programSignal)());
using ImportEntry = decltype(&TraxgenImportEntry);
inline constexpr const char* kImportEntryName = "TraxgenImportEntry";
inline constexpr const char* kImportModuleName = "traxgen-import.so";

}  // namespace traxgen::import
