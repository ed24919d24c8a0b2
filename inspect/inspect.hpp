// Reading back a terrain file or TEMP.TMP: the structure check, the summary
// and the pictures (SVG, GeoJSON and the map page).
#pragma once

#include <string>
#include <utility>

#include "inspect/drawn_road.hpp"
#include "platform/console.hpp"

namespace traxgen::inspect {

// OpenStreetMap's standard tiles, the map page's default basemap.
inline constexpr const char* kOpenStreetMapTiles = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";

struct PictureFiles {
  PictureFiles() = default;
  PictureFiles(std::string svgFile, std::string geojsonFile, std::string htmlFile = {},
               bool joined = false)
      : svg(std::move(svgFile)),
        geojson(std::move(geojsonFile)),
        html(std::move(htmlFile)),
        join(joined) {}
  std::string svg;      // empty = not wanted
  std::string geojson;  // empty = not wanted
  std::string html;     // empty = not wanted
  // One line per road, its records joined, instead of one per record.
  bool join = false;
  // The tiles under the map page: a template with {z}, {x} and {y}, or
  // "none".
  std::string basemap = kOpenStreetMapTiles;
  bool any() const { return !svg.empty() || !geojson.empty() || !html.empty(); }
};

// "-" as a picture name: standard output.
inline constexpr const char* kStandardOutputName = "-";

struct InspectOptions {
  std::string file;   // terrain file, or TEMP.TMP when temp is set
  bool temp = false;  // read the intermediate file's form
  PictureFiles pictures;
  // Without temp: tell the form by the file's first lines (a terrain file
  // opens with its include lines); otherwise a terrain file is expected.
  bool detectForm = false;
  // Say which form the file was read in.
  bool verbose = false;
  // Where file is read, when it was copied before (platform::ReadableCopy);
  // empty: file itself. Messages name file.
  std::string copy = {};
};

// Reads and checks the file; prints the summary with console.Print and each
// structural fault with console.Diagnostic as "traxgen: FILE:LINE: message";
// writes the pictures asked for. sources, when given, are the roads of the
// source the file was converted from. The file is read once: a pipe or FIFO
// is copied to a temporary file first. Returns 0 (sound), 1 (structural
// faults) or 3 (a file could not be read or written: message
// "traxgen: FILE: reason").
int RunInspect(platform::Console& console, const InspectOptions& options,
               const SourceRoads* sources = nullptr);

// For conversion time: reads the finished TEMP.TMP (temp = true) or terrain
// file at path and writes the pictures; throws platform::FileError when a
// file cannot be read or written. The title names displayName.
void WritePictures(const std::string& path, bool temp, const std::string& displayName,
                   const PictureFiles& pictures, const SourceRoads* sources = nullptr);

}  // namespace traxgen::inspect
