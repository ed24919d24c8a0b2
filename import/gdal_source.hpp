// Vector datasets read through GDAL/OGR (shapefiles, GeoPackages,
// FlatGeobuf, KML, CSV and the rest GDAL opens): opened, their layers
// chosen and filtered, every feature handed over one at a time with its
// geometry in WGS84 longitude and latitude. GDAL's own messages are routed
// into the program's. Built where the build has GDAL.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/feature_source.hpp"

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

// The value of an attribute of the feature: its field.
std::optional<std::string> AttributeOf(const OGRFeature& feature, std::string_view attribute);

// Adds the lines and polygons of geometry (curves linearised, collections
// opened) to parts; the coordinates are longitude and latitude.
void CollectParts(const OGRGeometry& geometry, GeometryParts& parts);

class GdalSource : public FeatureSource {
 public:
  // Opens path and prepares its layers; throws SourceError (3: cannot be
  // opened; 1: a layer without a coordinate system; 2: a --s-srs GDAL does
  // not know). A layer without geometry, or without the fields of --where,
  // is left out. GDAL's warnings go to warn, as "GDAL: MESSAGE".
  GdalSource(const std::string& path, const SourceOptions& options, GdalMessages::Sink warn);
  ~GdalSource() override;
  GdalSource(const GdalSource&) = delete;
  GdalSource& operator=(const GdalSource&) = delete;

  std::vector<std::string> LayerNames() const override;
  std::vector<std::string> LayerDescriptions() const override;
  std::vector<LeftOutLayer> LeftOut() const override;
  // Throws SourceError (3) when GDAL reports a fault of the file.
  void ForEachFeature(const std::function<void(FeatureView&)>& visit) override;

 private:
  struct Layers;
  std::string path_;
  GdalMessages::Sink warn_;
  std::unique_ptr<Layers> layers_;
};

}  // namespace traxgen::import
