// Vector datasets read through GDAL/OGR: opened, their layers chosen and
// filtered, every feature handed over one at a time with its geometry in
// WGS84 longitude and latitude. GDAL's own messages are routed into the
// program's.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "import/geometry_parts.hpp"

class OGRFeature;
class OGRGeometry;

namespace traxgen::import {

// While it lives, GDAL's warnings go to the sink and its failures are kept
// until taken.
class GdalMessages {
 public:
  using Sink = std::function<void(const std::string& warning)>;
  explicit GdalMessages(Sink sink);
  ~GdalMessages();
  GdalMessages(const GdalMessages&) = delete;
  GdalMessages& operator=(const GdalMessages&) = delete;

  // The failures reported since the last call, joined by "; " ("" none).
  std::string TakeFailures();

  void Warning(const std::string& message) { sink_(message); }
  void Failure(const std::string& message);

 private:
  Sink sink_;
  std::string failures_;
};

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
  std::string where;                // OGR attribute filter, "" none
  std::string sourceSrs;            // the data's coordinate system in place of the layer's
  std::optional<Box> box;           // degrees
  std::vector<std::string> openOptions;  // GDAL's open options, NAME=VALUE
};

// A chosen layer that is not read, and why ("it has no geometry").
struct LeftOutLayer {
  std::string layer;
  std::string reason;
  int status;  // the exit status when no layer is read
};

// One feature as the reader hands it over.
struct FeatureView {
  std::string_view layer;
  long long id = 0;
  const OGRFeature* feature = nullptr;
  const OGRGeometry* geometry = nullptr;  // in WGS84; nullptr when it has none
  std::string transformFailure;           // why it could not be brought to WGS84
};

// The value of an attribute of the feature: its field, else for
// OpenStreetMap data the tag in its other_tags field.
std::optional<std::string> AttributeOf(const OGRFeature& feature, std::string_view attribute);

class FeatureSource {
 public:
  // Opens path and prepares its layers; throws SourceError (3: cannot be
  // opened; 1: a layer without a coordinate system; 2: a --s-srs GDAL does
  // not know). A layer without geometry, or without the fields of --where,
  // is left out.
  FeatureSource(const std::string& path, const SourceOptions& options, GdalMessages& messages);
  ~FeatureSource();
  FeatureSource(const FeatureSource&) = delete;
  FeatureSource& operator=(const FeatureSource&) = delete;

  // The names of all layers, and whether a name is among them.
  std::vector<std::string> LayerNames() const;
  // The layers read and their coordinate systems, for -v.
  std::vector<std::string> LayerDescriptions() const;
  // The chosen layers that are not read.
  const std::vector<LeftOutLayer>& LeftOut() const;

  // Hands every feature of the chosen layers to visit, in the order the
  // dataset holds them (OpenStreetMap data in one interleaved pass). Throws
  // SourceError (3) when GDAL reports a fault of the file.
  void ForEachFeature(const std::function<void(const FeatureView&)>& visit);

 private:
  struct Layers;
  std::string path_;
  GdalMessages& messages_;
  std::unique_ptr<Layers> layers_;
};

// The configuration of GDAL's OpenStreetMap driver that this program reads
// with: the tags the built-in mapping needs arrive as fields.
std::string_view OsmConfiguration();

}  // namespace traxgen::import
