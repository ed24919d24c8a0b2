// Datasets for the import tests, made through GDAL in the test itself.
#pragma once

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace traxgen::testing {

struct TestFeature {
  std::string wkt;
  std::map<std::string, std::string> fields;
};

// Writes a dataset of one layer with text fields; epsg 0 gives the layer no
// coordinate system.
inline void WriteLayer(const std::string& path, const char* driverName, const char* layerName,
                       int epsg, const std::vector<std::string>& fields,
                       const std::vector<TestFeature>& features) {
  // Drivers can be found by name only after registration; repeating the call for a later dataset
  // does no harm.
  GDALAllRegister();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName);
  if (!driver) throw std::runtime_error(std::string("no GDAL driver ") + driverName);
  // Zero size, zero bands and an unknown pixel type ask for a vector dataset. The smart pointer
  // closes it on return, which flushes the layer, so a test can open the path afterwards.
  GDALDatasetUniquePtr dataset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  if (!dataset) throw std::runtime_error("cannot create " + path);
  OGRSpatialReference srs;
  if (epsg != 0) {
    srs.importFromEPSG(epsg);
    // Without this, GDAL follows the authority's axis order, which for EPSG:4326 is latitude
    // first, and WKT written as longitude latitude would be read swapped.
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  }
  OGRLayer* layer =
      dataset->CreateLayer(layerName, epsg != 0 ? &srs : nullptr, wkbUnknown, nullptr);
  if (!layer) throw std::runtime_error("cannot create layer " + std::string(layerName));
  // The fields must be in the layer's definition before any feature is created from it.
  for (const std::string& field : fields) {
    OGRFieldDefn definition(field.c_str(), OFTString);
    layer->CreateField(&definition);
  }
  for (const TestFeature& f : features) {
    OGRFeatureUniquePtr feature(OGRFeature::CreateFeature(layer->GetLayerDefn()));
    for (const auto& [name, value] : f.fields) feature->SetField(name.c_str(), value.c_str());
    OGRGeometry* geometry = nullptr;
    if (OGRGeometryFactory::createFromWkt(f.wkt.c_str(), nullptr, &geometry) != OGRERR_NONE) {
      throw std::runtime_error("bad WKT " + f.wkt);
    }
    // The feature takes ownership of the geometry here, so it must not be freed separately.
    feature->SetGeometryDirectly(geometry);
    if (layer->CreateFeature(feature.get()) != OGRERR_NONE) {
      throw std::runtime_error("cannot write a feature to " + path);
    }
  }
}

}  // namespace traxgen::testing
