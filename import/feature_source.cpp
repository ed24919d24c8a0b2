/*
 * Picks the reader for a dataset by the ending of its path, in lower case, without looking into
 * the file. OpenStreetMap endings are tested first, then GeoJSON, and whatever is left goes to
 * OpenGdalSource. ReadFormatsAdvice builds the message for data that cannot be read, with a
 * command to convert it.
 */
#include "import/feature_source.hpp"

#include <algorithm>
#include <array>

#include "text/text_pieces.hpp"

namespace traxgen::import {

namespace {

bool EndsWith(const std::string& name, std::string_view ending) {
  // The length is tested first because the subtraction would wrap round for a name shorter than
  // the ending.
  return name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(),
                                                      ending) == 0;
}

bool EndsWithAny(const std::string& name, std::initializer_list<std::string_view> endings) {
  return std::any_of(endings.begin(), endings.end(),
                     [&](std::string_view e) { return EndsWith(name, e); });
}

}  // namespace

bool NamesWgs84(std::string_view name) {
  const std::string lower = LowerCase(name);
  for (const char* known : {"crs84", "epsg:4326", "epsg::4326", "epsg/0/4326", "wgs84", "wgs 84"}) {
    if (lower.find(known) != std::string::npos) return true;
  }
  return false;
}

std::string ReadFormatsAdvice(const std::string& path) {
  const std::string name = LowerCase(path);
  // Without a separator find_last_of gives npos, and npos + 1 is 0, so the whole path is kept. The
  // cut at the first dot then turns data/berlin.osm.bz2 into berlin; a name like .osm leaves
  // nothing and becomes map.
  std::string stem = path.substr(path.find_last_of("/\\") + 1);
  stem = stem.substr(0, stem.find('.'));
  if (stem.empty()) stem = "map";
  const std::string formats =
      "this build of traxgen reads OpenStreetMap extracts (.osm.pbf, also .o5m and .opl) and "
      "GeoJSON (.geojson, .json)";
  if (EndsWithAny(name, {".osm", ".osm.gz", ".osm.bz2", ".opl.bz2", ".o5m.bz2"})) {
    return path + ": cannot be read: " + formats + "; get the region as an .osm.pbf extract "
           "(for example from download.geofabrik.de), or turn this file into one (osmium cat " +
           path + " -o " + stem + ".osm.pbf)";
  }
  return path + ": cannot be read: " + formats + "; save the layer as GeoJSON in WGS84 (QGIS: "
         "Export, Save Features As, format GeoJSON, CRS EPSG:4326; or ogr2ogr -f GeoJSON -t_srs "
         "EPSG:4326 " + stem + ".geojson " + path + ")";
}

std::unique_ptr<FeatureSource> OpenFeatureSource(const std::string& path,
                                                 const SourceOptions& options,
                                                 const SourceContext& context) {
  const std::string name = LowerCase(path);
  // GDAL's open options mean nothing to the other readers.
  const auto withoutOpenOptions = [&](const char* format) {
    for (const std::string& option : options.openOptions) {
      context.warn("--oo " + option + ": GDAL's open options are for the formats read through "
                   "GDAL; " + format + " is read without them");
    }
  };
  // Paths beginning with /vsi belong to GDAL's virtual file systems, so they go to GDAL whatever
  // their ending, even .geojson.
  if (name.rfind("/vsi", 0) != 0) {
    // Without OSM XML support the second group of endings falls through to OpenGdalSource.
    if (EndsWithAny(name, {".pbf", ".o5m", ".opl", ".opl.gz", ".o5m.gz"}) ||
        (ReadsOsmXml() &&
         EndsWithAny(name, {".osm", ".osm.gz", ".osm.bz2", ".opl.bz2", ".o5m.bz2"}))) {
      withoutOpenOptions("OpenStreetMap data");
      return OpenOsmSource(path, options, context);
    }
    if (EndsWithAny(name, {".geojson", ".json"})) {
      withoutOpenOptions("GeoJSON");
      return OpenGeoJsonSource(path, options, context);
    }
  }
  return OpenGdalSource(path, options, context);
}

}  // namespace traxgen::import
