#include "import/gdal_source.hpp"

#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace traxgen::import {

namespace {

void CPL_STDCALL RouteGdalMessage(CPLErr level, CPLErrorNum, const char* message) {
  auto* messages = static_cast<GdalMessages*>(CPLGetErrorHandlerUserData());
  if (!messages || !message) return;
  if (level == CE_Warning) messages->Warning(message);
  if (level == CE_Failure || level == CE_Fatal) messages->Failure(message);
}

// The configuration file of the OpenStreetMap driver, in GDAL's memory file
// system while the dataset is opened.
class OsmConfigurationFile {
 public:
  OsmConfigurationFile() : path_("/vsimem/traxgen-import-" + std::to_string(
                                     reinterpret_cast<std::uintptr_t>(this)) + "/osmconf.ini") {
    const std::string_view text = OsmConfiguration();
    // GDAL only reads the buffer; it does not take it over.
    VSIFCloseL(VSIFileFromMemBuffer(
        path_.c_str(), reinterpret_cast<GByte*>(const_cast<char*>(text.data())),
        static_cast<vsi_l_offset>(text.size()), FALSE));
  }
  ~OsmConfigurationFile() { VSIUnlink(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string SrsName(const OGRSpatialReference& srs) {
  const char* name = srs.GetName();
  return name ? name : "unnamed coordinate system";
}

// A tag of OpenStreetMap's other_tags field: "key"=>"value","key2"=>"value2".
std::optional<std::string> OtherTag(std::string_view tags, std::string_view key) {
  std::size_t k = 0;
  const auto quoted = [&](std::string& out) {
    if (k >= tags.size() || tags[k] != '"') return false;
    for (++k; k < tags.size() && tags[k] != '"'; ++k) {
      if (tags[k] == '\\' && k + 1 < tags.size()) ++k;
      out += tags[k];
    }
    return k++ < tags.size();
  };
  while (k < tags.size()) {
    std::string name, value;
    if (!quoted(name) || tags.substr(k, 2) != "=>") return std::nullopt;
    k += 2;
    if (!quoted(value)) return std::nullopt;
    if (name == key) return value;
    if (k < tags.size() && tags[k] == ',') ++k;
  }
  return std::nullopt;
}

OGRSpatialReference Wgs84() {
  OGRSpatialReference wgs84;
  wgs84.SetWellKnownGeogCS("WGS84");
  wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return wgs84;
}

}  // namespace

GdalMessages::GdalMessages(Sink sink) : sink_(std::move(sink)) {
  CPLPushErrorHandlerEx(RouteGdalMessage, this);
}

GdalMessages::~GdalMessages() { CPLPopErrorHandler(); }

void GdalMessages::Failure(const std::string& message) {
  if (!failures_.empty()) failures_ += "; ";
  failures_ += message;
}

std::string GdalMessages::TakeFailures() { return std::exchange(failures_, std::string()); }

std::optional<std::string> AttributeOf(const OGRFeature& feature, std::string_view attribute) {
  const std::string name(attribute);
  if (const int field = feature.GetFieldIndex(name.c_str()); field >= 0) {
    if (!feature.IsFieldSetAndNotNull(field)) return std::nullopt;
    return std::string(feature.GetFieldAsString(field));
  }
  if (const int tags = feature.GetFieldIndex("other_tags");
      tags >= 0 && feature.IsFieldSetAndNotNull(tags)) {
    return OtherTag(feature.GetFieldAsString(tags), attribute);
  }
  return std::nullopt;
}

struct FeatureSource::Layers {
  struct Layer {
    OGRLayer* layer = nullptr;
    bool wanted = false;
    std::string srsName;
    OGRCoordinateTransformation* toWgs84 = nullptr;  // nullptr: already WGS84
  };
  GDALDatasetUniquePtr dataset;
  bool interleaved = false;
  std::vector<Layer> layers;
  std::vector<LeftOutLayer> leftOut;

  ~Layers() {
    for (Layer& l : layers) OGRCoordinateTransformation::DestroyCT(l.toWgs84);
  }
  Layer* Find(const OGRLayer* layer) {
    const auto it = std::find_if(layers.begin(), layers.end(),
                                 [&](const Layer& l) { return l.layer == layer; });
    return it == layers.end() ? nullptr : &*it;
  }
};

FeatureSource::FeatureSource(const std::string& path, const SourceOptions& options,
                             GdalMessages& messages)
    : path_(path), messages_(messages), layers_(std::make_unique<Layers>()) {
  GDALDriverH driver = GDALIdentifyDriverEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr);
  const bool osm = driver && EQUAL(GDALGetDriverShortName(driver), "OSM");
  const OsmConfigurationFile configuration;
  CPLStringList openOptions;
  if (osm) openOptions.SetNameValue("CONFIG_FILE", configuration.path().c_str());
  for (const std::string& option : options.openOptions) {
    const std::size_t equals = option.find('=');
    openOptions.SetNameValue(option.substr(0, equals).c_str(), option.substr(equals + 1).c_str());
  }
  messages_.TakeFailures();
  layers_->dataset.reset(GDALDataset::Open(path.c_str(),
                                           GDAL_OF_VECTOR | GDAL_OF_READONLY |
                                               GDAL_OF_VERBOSE_ERROR,
                                           nullptr, openOptions.List()));
  if (!layers_->dataset) {
    std::string reason = messages_.TakeFailures();
    if (reason.empty()) reason = "GDAL knows no vector format for it";
    throw SourceError(3, path + ": cannot be opened: " + reason);
  }
  // OpenStreetMap data is read through the dataset's own iterator, which
  // visits the layers interleaved as the file holds them.
  layers_->interleaved = osm;

  const OGRSpatialReference wgs84 = Wgs84();
  OGRSpatialReference given;
  if (!options.sourceSrs.empty() &&
      given.SetFromUserInput(options.sourceSrs.c_str()) != OGRERR_NONE) {
    const std::string reason = messages_.TakeFailures();
    throw SourceError(2, "--s-srs " + options.sourceSrs + ": not a coordinate system GDAL knows" +
                             (reason.empty() ? "" : ": " + reason));
  }
  given.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);

  GDALDataset& dataset = *layers_->dataset;
  const bool table = EQUAL(dataset.GetDriverName(), "CSV");
  for (int k = 0; k < dataset.GetLayerCount(); ++k) {
    Layers::Layer l;
    l.layer = dataset.GetLayer(k);
    const std::string name = l.layer->GetName();
    l.wanted = options.layers.empty() ||
               std::find(options.layers.begin(), options.layers.end(), name) != options.layers.end();
    if (l.wanted && l.layer->GetLayerDefn()->GetGeomFieldCount() == 0) {
      layers_->leftOut.push_back(
          {name,
           std::string("it has no geometry") +
               (table ? "; give the columns of its coordinates with --oo X_POSSIBLE_NAMES=lon "
                        "--oo Y_POSSIBLE_NAMES=lat and their system with --s-srs (EPSG:4326 "
                        "for longitude and latitude), or a column of WKT geometries with --oo "
                        "GEOM_POSSIBLE_NAMES=wkt"
                      : ""),
           1});
      l.wanted = false;
    }
    if (l.wanted) {
      OGRSpatialReference srs;
      if (!options.sourceSrs.empty()) {
        srs = given;
      } else if (const OGRSpatialReference* own = l.layer->GetSpatialRef()) {
        srs = *own;
        srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
      } else {
        throw SourceError(1, path + ": layer " + name +
                                 " has no coordinate system; give --s-srs (for example "
                                 "--s-srs EPSG:25832)");
      }
      l.srsName = SrsName(srs);
      if (!srs.IsSame(&wgs84)) {
        l.toWgs84 = OGRCreateCoordinateTransformation(&srs, &wgs84);
        if (!l.toWgs84) {
          throw SourceError(1, path + ": layer " + name + ": its coordinate system (" +
                                   l.srsName + ") cannot be brought to WGS84: " +
                                   messages_.TakeFailures());
        }
      }
      if (!options.where.empty() &&
          l.layer->SetAttributeFilter(options.where.c_str()) != OGRERR_NONE) {
        layers_->leftOut.push_back(
            {name, "--where \"" + options.where + "\" cannot be applied: " +
                       messages_.TakeFailures(),
             2});
        l.wanted = false;
        layers_->layers.push_back(l);
        continue;
      }
      if (options.box) {
        // The box in the layer's own coordinates, edges included, for GDAL's
        // quick filter; the exact clip follows in WGS84.
        OGRLinearRing ring;
        const Box& b = *options.box;
        constexpr int kSteps = 16;
        for (int s = 0; s < kSteps; ++s) ring.addPoint(b.west + (b.east - b.west) * s / kSteps, b.south);
        for (int s = 0; s < kSteps; ++s) ring.addPoint(b.east, b.south + (b.north - b.south) * s / kSteps);
        for (int s = 0; s < kSteps; ++s) ring.addPoint(b.east - (b.east - b.west) * s / kSteps, b.north);
        for (int s = 0; s < kSteps; ++s) ring.addPoint(b.west, b.north - (b.north - b.south) * s / kSteps);
        ring.closeRings();
        bool placed = true;
        if (l.toWgs84) {
          std::unique_ptr<OGRCoordinateTransformation> back(
              OGRCreateCoordinateTransformation(&wgs84, &srs));
          placed = back && ring.transform(back.get()) == OGRERR_NONE;
        }
        if (placed) {
          OGREnvelope envelope;
          ring.getEnvelope(&envelope);
          l.layer->SetSpatialFilterRect(envelope.MinX, envelope.MinY, envelope.MaxX,
                                        envelope.MaxY);
        }
        messages_.TakeFailures();  // a box beyond the layer's system: no quick filter
      }
    }
    layers_->layers.push_back(l);
  }
}

FeatureSource::~FeatureSource() = default;

std::vector<std::string> FeatureSource::LayerNames() const {
  std::vector<std::string> names;
  for (const Layers::Layer& l : layers_->layers) names.push_back(l.layer->GetName());
  return names;
}

std::vector<std::string> FeatureSource::LayerDescriptions() const {
  std::vector<std::string> lines;
  for (const Layers::Layer& l : layers_->layers) {
    if (l.wanted) lines.push_back(std::string(l.layer->GetName()) + " (" + l.srsName + ")");
  }
  return lines;
}

const std::vector<LeftOutLayer>& FeatureSource::LeftOut() const { return layers_->leftOut; }

void FeatureSource::ForEachFeature(const std::function<void(const FeatureView&)>& visit) {
  const auto hand = [&](Layers::Layer& l, OGRFeature& feature) {
    FeatureView view;
    view.layer = l.layer->GetName();
    view.id = feature.GetFID();
    view.feature = &feature;
    if (OGRGeometry* geometry = feature.GetGeometryRef()) {
      if (l.toWgs84 && geometry->transform(l.toWgs84) != OGRERR_NONE) {
        view.transformFailure = messages_.TakeFailures();
        if (view.transformFailure.empty()) view.transformFailure = "GDAL cannot transform it";
      } else {
        view.geometry = geometry;
      }
    }
    visit(view);
  };
  // A fault of the file while a feature is read: GDAL may go on with the
  // features after it, but what it hands over is not the file's data.
  const auto checkFailures = [&](OGRLayer* layer, const OGRFeature* feature) {
    const std::string failures = messages_.TakeFailures();
    if (failures.empty()) return;
    if (!feature) throw SourceError(3, path_ + ": reading stopped: " + failures);
    throw SourceError(3, path_ + ": layer " + layer->GetName() + ": cannot be read at feature " +
                             std::to_string(feature->GetFID()) + ": " + failures +
                             "; the file is damaged or cut short");
  };
  messages_.TakeFailures();
  if (layers_->interleaved) {
    GDALDataset& dataset = *layers_->dataset;
    dataset.ResetReading();
    for (;;) {
      OGRLayer* layer = nullptr;
      const OGRFeatureUniquePtr feature(dataset.GetNextFeature(&layer, nullptr, nullptr, nullptr));
      checkFailures(layer, feature.get());
      if (!feature) break;
      Layers::Layer* l = layers_->Find(layer);
      if (l && l->wanted) hand(*l, *feature);
    }
    return;
  }
  for (Layers::Layer& l : layers_->layers) {
    if (!l.wanted) continue;
    l.layer->ResetReading();
    for (;;) {
      const OGRFeatureUniquePtr feature(l.layer->GetNextFeature());
      checkFailures(l.layer, feature.get());
      if (!feature) break;
      hand(l, *feature);
    }
  }
}

}  // namespace traxgen::import
