// What every reader of map data hands the import: the features of a
// dataset one at a time, each with its attributes and its geometry taken
// apart into lines and polygons in WGS84 longitude and latitude. The
// readers: OpenStreetMap extracts through libosmium (osm_source.cpp),
// GeoJSON (geojson_source.cpp) and, where the build has GDAL, everything
// else GDAL opens (gdal_source.cpp).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "import/geometry_parts.hpp"
#include "import/mapping.hpp"
#include "platform/console.hpp"

namespace traxgen::import {

// A dataset or option that stops the import, with the exit status it gives.
class SourceError : public std::runtime_error {
 public:
  SourceError(int status, const std::string& message)
      : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

struct SourceOptions {
  std::vector<std::string> layers;  // empty: every layer
  std::string where;                // attribute filter, "" none
  std::string sourceSrs;            // the data's coordinate system in place of the layer's
  std::optional<Box> box;           // degrees
  std::string nodeLocations;        // OpenStreetMap: "memory", "file", "" by the size
  std::vector<std::string> openOptions;  // GDAL's open options, NAME=VALUE
};

// A chosen layer that a reader does not read, and why ("it has no
// geometry").
struct LeftOutLayer {
  std::string layer;
  std::string reason;
  int status;  // the exit status when no layer is read
};

// What a reader may tell while it works: warnings (counted by the import)
// and, on a terminal, how far it has read.
struct SourceContext {
  std::function<void(const std::string& warning)> warn;
  platform::Console* progress = nullptr;  // nullptr: no progress line
  // A file set aside while reading lies in this file's folder where it can.
  std::string scratchBeside;
};

// One feature as a reader hands it over.
struct FeatureView {
  std::string_view layer;
  long long id = 0;
  const AttributeLookup* attributes = nullptr;
  GeometryParts* parts = nullptr;  // nullptr when it has no geometry
  std::string transformFailure;    // why it could not be brought to WGS84
  std::string invalid;             // why the reader could not make its geometry
};

class FeatureSource {
 public:
  virtual ~FeatureSource() = default;
  // The names of all layers.
  virtual std::vector<std::string> LayerNames() const = 0;
  // The layers read and their coordinate systems, for -v.
  virtual std::vector<std::string> LayerDescriptions() const = 0;
  // The chosen layers that are not read.
  virtual std::vector<LeftOutLayer> LeftOut() const { return {}; }
  // Hands every feature of the chosen layers to visit, in the order the
  // dataset holds them. Throws SourceError when reading stops at a fault of
  // the file.
  virtual void ForEachFeature(const std::function<void(FeatureView&)>& visit) = 0;
};

// Opens path with the reader of its format, chosen by its name: .osm.pbf,
// .pbf, .o5m, .opl (and .osm, .osm.gz, .osm.bz2 where the build reads OSM
// XML) through libosmium, .geojson and .json as GeoJSON, the rest through
// GDAL where the build has it. Throws SourceError (3: cannot be opened or
// not a format this build reads; 1: data in a coordinate system it cannot
// bring to WGS84; 2: a --where or --s-srs it cannot take).
std::unique_ptr<FeatureSource> OpenFeatureSource(const std::string& path,
                                                 const SourceOptions& options,
                                                 const SourceContext& context);

// The readers behind OpenFeatureSource.
std::unique_ptr<FeatureSource> OpenOsmSource(const std::string& path, const SourceOptions& options,
                                             const SourceContext& context);
std::unique_ptr<FeatureSource> OpenGeoJsonSource(const std::string& path,
                                                 const SourceOptions& options,
                                                 const SourceContext& context);
// GDAL's reader where the build has it; elsewhere a SourceError (3) that
// names the formats the build reads and how to get one.
std::unique_ptr<FeatureSource> OpenGdalSource(const std::string& path, const SourceOptions& options,
                                              const SourceContext& context);

// True when the build reads OpenStreetMap XML (.osm) and bzip2.
bool ReadsOsmXml();

// True when a coordinate system's name (EPSG:4326, OGC CRS84, WGS 84 and the
// URNs of those) says WGS84 longitude and latitude.
bool NamesWgs84(std::string_view name);

// "PATH: cannot be read: " the formats a build without GDAL reads, and how
// to get the data in one of them.
std::string ReadFormatsAdvice(const std::string& path);

}  // namespace traxgen::import
