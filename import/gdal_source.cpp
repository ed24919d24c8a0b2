/*
 * Reads vector data through GDAL and hands out each feature with its geometry in WGS84 longitude
 * and latitude. The constructor opens the dataset, settles for each layer whether it is read, and
 * prepares its transformation and filters; ForEachFeature then reads the wanted layers, transforms
 * each geometry and lets CollectParts take it apart. GDAL reports faults through an error handler,
 * so a GdalMessages object is in place around these steps: it passes warnings on and gathers
 * failures until TakeFailures fetches them for an error text.
 */
#include "import/gdal_source.hpp"

#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <utility>

namespace traxgen::import {

namespace {

// GDAL calls this with the object that was registered along with the handler. Warnings leave at
// once; failures wait, because only the calling code knows what they mean for the import. Other
// levels, such as debug output, are dropped.
void CPL_STDCALL RouteGdalMessage(CPLErr level, CPLErrorNum, const char* message) {
  auto* messages = static_cast<GdalMessages*>(CPLGetErrorHandlerUserData());
  if (!messages || !message) return;
  if (level == CE_Warning) messages->Warning(message);
  if (level == CE_Failure || level == CE_Fatal) messages->Failure(message);
}

std::string SrsName(const OGRSpatialReference& srs) {
  const char* name = srs.GetName();
  return name ? name : "unnamed coordinate system";
}

Line PointsOf(const OGRSimpleCurve& curve) {
  Line line;
  line.reserve(static_cast<std::size_t>(curve.getNumPoints()));
  for (int k = 0; k < curve.getNumPoints(); ++k) line.push_back({curve.getX(k), curve.getY(k)});
  return line;
}

// A ring without its closing vertex.
Line RingOf(const OGRLinearRing& ring) { return OpenRing(PointsOf(ring)); }

OGRSpatialReference Wgs84() {
  OGRSpatialReference wgs84;
  wgs84.SetWellKnownGeogCS("WGS84");
  // Puts longitude in x and latitude in y. Without it GDAL 3 follows the order of the coordinate
  // system's authority, latitude first for EPSG:4326, and the results would be swapped.
  wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return wgs84;
}

}  // namespace

// GDAL keeps this address until the destructor pops the handler, so the object must stay where it
// is. Handlers form a stack: objects that overlap must end in the reverse order of their making.
GdalMessages::GdalMessages(Sink sink) : sink_(std::move(sink)) {
  CPLPushErrorHandlerEx(RouteGdalMessage, this);
}

GdalMessages::~GdalMessages() { CPLPopErrorHandler(); }

void GdalMessages::Failure(const std::string& message) {
  if (!failures_.empty()) failures_ += "; ";
  failures_ += message;
}

// Empties the store as it reads it, so a failure is told once and does not turn up in the message
// of a later step.
std::string GdalMessages::TakeFailures() { return std::exchange(failures_, std::string()); }

std::optional<std::string> AttributeOf(const OGRFeature& feature, std::string_view attribute) {
  const std::string name(attribute);
  const int field = feature.GetFieldIndex(name.c_str());
  // A field the layer does not have, one that is unset and one that is null all count as absent.
  if (field < 0 || !feature.IsFieldSetAndNotNull(field)) return std::nullopt;
  return std::string(feature.GetFieldAsString(field));
}

// Adds to parts and does not clear it, which lets the members of a collection, however deeply
// nested, gather in one place.
void CollectParts(const OGRGeometry& geometry, GeometryParts& parts) {
  if (geometry.IsEmpty()) return;
  if (geometry.hasCurveGeometry(TRUE)) {
    const std::unique_ptr<OGRGeometry> linear(geometry.getLinearGeometry());
    // Arcs are replaced by line segments and the result is taken apart in their place. The second
    // check keeps a geometry that is still curved from recursing without end.
    if (linear && !linear->hasCurveGeometry(TRUE)) CollectParts(*linear, parts);
    return;
  }
  // wkbFlatten drops the Z and M variants of a type, so a line with heights takes the same case as
  // a flat one.
  switch (wkbFlatten(geometry.getGeometryType())) {
    case wkbPoint:
    case wkbMultiPoint:
      // A multipoint counts once, however many points it has.
      parts.points += 1;
      return;
    case wkbLineString:
    case wkbLinearRing:
      parts.lines.push_back(PointsOf(*geometry.toSimpleCurve()));
      return;
    case wkbPolygon: {
      const OGRPolygon& polygon = *geometry.toPolygon();
      Polygon part;
      if (const OGRLinearRing* outer = polygon.getExteriorRing()) part.outer = RingOf(*outer);
      for (int k = 0; k < polygon.getNumInteriorRings(); ++k) {
        part.holes.push_back(RingOf(*polygon.getInteriorRing(k)));
      }
      parts.polygons.push_back(std::move(part));
      return;
    }
    case wkbMultiLineString:
    case wkbMultiPolygon:
    case wkbGeometryCollection:
      for (const OGRGeometry* member : *geometry.toGeometryCollection()) {
        CollectParts(*member, parts);
      }
      return;
    default:
      parts.unsupported += 1;
      return;
  }
}

struct GdalSource::Layers {
  struct Layer {
    OGRLayer* layer = nullptr;
    bool wanted = false;
    std::string srsName;
    OGRCoordinateTransformation* toWgs84 = nullptr;  // nullptr: already WGS84
  };
  GDALDatasetUniquePtr dataset;
  std::vector<Layer> layers;
  std::vector<LeftOutLayer> leftOut;

  // Runs before the members are destroyed, so the transformations go first and the dataset, which
  // owns the OGRLayer objects, after them.
  ~Layers() {
    for (Layer& l : layers) OGRCoordinateTransformation::DestroyCT(l.toWgs84);
  }
  Layer* Find(const OGRLayer* layer) {
    const auto it = std::find_if(layers.begin(), layers.end(),
                                 [&](const Layer& l) { return l.layer == layer; });
    return it == layers.end() ? nullptr : &*it;
  }
};

GdalSource::GdalSource(const std::string& path, const SourceOptions& options,
                       GdalMessages::Sink warn)
    : path_(path), warn_(std::move(warn)), layers_(std::make_unique<Layers>()) {
  GDALAllRegister();
  // Must be in place before the dataset is opened, as GDAL gives the reason for a failed open only
  // through the handler.
  GdalMessages messages(warn_);
  CPLStringList openOptions;
  for (const std::string& option : options.openOptions) {
    const std::size_t equals = option.find('=');
    openOptions.SetNameValue(option.substr(0, equals).c_str(), option.substr(equals + 1).c_str());
  }
  layers_->dataset.reset(GDALDataset::Open(path.c_str(),
                                           GDAL_OF_VECTOR | GDAL_OF_READONLY |
                                               GDAL_OF_VERBOSE_ERROR,
                                           nullptr, openOptions.List()));
  if (!layers_->dataset) {
    std::string reason = messages.TakeFailures();
    if (reason.empty()) reason = "GDAL knows no vector format for it";
    throw SourceError(3, path + ": cannot be opened: " + reason);
  }

  const OGRSpatialReference wgs84 = Wgs84();
  OGRSpatialReference given;
  if (!options.sourceSrs.empty() &&
      given.SetFromUserInput(options.sourceSrs.c_str()) != OGRERR_NONE) {
    const std::string reason = messages.TakeFailures();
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
    // A layer without geometry does not stop the import: it is noted with its reason and status,
    // and the other layers are still read.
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
    // Only wanted layers need a usable coordinate system; one that was not chosen cannot stop the
    // import here.
    if (l.wanted) {
      OGRSpatialReference srs;
      if (!options.sourceSrs.empty()) {
        srs = given;
      } else if (const OGRSpatialReference* own = l.layer->GetSpatialRef()) {
        // Works on a copy, since the layer's own object is const and the axis order has to be set.
        srs = *own;
        srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
      } else {
        throw SourceError(1, path + ": layer " + name +
                                 " has no coordinate system; give --s-srs (for example "
                                 "--s-srs EPSG:25832)");
      }
      l.srsName = SrsName(srs);
      // For a layer already in WGS84 toWgs84 stays null, and its coordinates are handed on
      // unchanged.
      if (!srs.IsSame(&wgs84)) {
        // The pointer is freed by the destructor of Layers, which sees only what is in its vector,
        // so every path from here on that does not throw has to push l.
        l.toWgs84 = OGRCreateCoordinateTransformation(&srs, &wgs84);
        if (!l.toWgs84) {
          throw SourceError(1, path + ": layer " + name + ": its coordinate system (" +
                                   l.srsName + ") cannot be brought to WGS84: " +
                                   messages.TakeFailures());
        }
      }
      // The layer itself applies the condition while reading. If it refuses, the layer is left out
      // but still pushed, so LayerNames goes on naming it.
      if (!options.where.empty() &&
          l.layer->SetAttributeFilter(options.where.c_str()) != OGRERR_NONE) {
        layers_->leftOut.push_back(
            {name, "--where \"" + options.where + "\" cannot be applied: " +
                       messages.TakeFailures(),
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
        // An edge that is straight in degrees may bend in the layer's system and reach beyond its
        // corners, so each edge gets 16 points. From 8 to 12 degrees they lie 0.25 apart, 8 to
        // 11.75, and the next edge begins with the corner at 12.
        constexpr int kSteps = 16;
        for (int s = 0; s < kSteps; ++s) ring.addPoint(b.west + (b.east - b.west) * s / kSteps, b.south);
        for (int s = 0; s < kSteps; ++s) ring.addPoint(b.east, b.south + (b.north - b.south) * s / kSteps);
        for (int s = 0; s < kSteps; ++s) ring.addPoint(b.east - (b.east - b.west) * s / kSteps, b.north);
        for (int s = 0; s < kSteps; ++s) ring.addPoint(b.west, b.north - (b.north - b.south) * s / kSteps);
        ring.closeRings();
        bool placed = true;
        // The filter needs the opposite direction to toWgs84, from degrees into the layer's
        // coordinates; this transformation is used once and freed at the end of the block.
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
        // Failures left in the store would otherwise be quoted in the error of a later layer.
        messages.TakeFailures();  // a box beyond the layer's system: no quick filter
      }
    }
    // Layers that are not wanted are kept as well, because LayerNames lists them all.
    layers_->layers.push_back(l);
  }
}

GdalSource::~GdalSource() {
  const GdalMessages messages(warn_);
  // Closes the dataset while the handler is still in place, so that warnings given on closing
  // reach warn_. Left to the member's own destruction, it would close after messages is gone.
  layers_.reset();
}

std::vector<std::string> GdalSource::LayerNames() const {
  std::vector<std::string> names;
  for (const Layers::Layer& l : layers_->layers) names.push_back(l.layer->GetName());
  return names;
}

std::vector<std::string> GdalSource::LayerDescriptions() const {
  std::vector<std::string> lines;
  for (const Layers::Layer& l : layers_->layers) {
    if (l.wanted) lines.push_back(std::string(l.layer->GetName()) + " (" + l.srsName + ")");
  }
  return lines;
}

std::vector<LeftOutLayer> GdalSource::LeftOut() const { return layers_->leftOut; }

void GdalSource::ForEachFeature(const std::function<void(FeatureView&)>& visit) {
  GdalMessages messages(warn_);
  GeometryParts parts;
  // The view points to the feature, the lookup and the shared parts, all of which are reused or
  // gone after the call, so visit must copy what it wants to keep.
  const auto hand = [&](Layers::Layer& l, OGRFeature& feature) {
    FeatureView view;
    view.layer = l.layer->GetName();
    view.id = feature.GetFID();
    const AttributeLookup attributes = [&](std::string_view attribute) {
      return AttributeOf(feature, attribute);
    };
    view.attributes = &attributes;
    if (OGRGeometry* geometry = feature.GetGeometryRef(); geometry && !geometry->IsEmpty()) {
      // Transforms the feature's geometry in place. If that fails, visit still gets the feature,
      // with parts null and the reason set.
      if (l.toWgs84 && geometry->transform(l.toWgs84) != OGRERR_NONE) {
        view.transformFailure = messages.TakeFailures();
        // An empty reason would read as no failure at all.
        if (view.transformFailure.empty()) view.transformFailure = "GDAL cannot transform it";
      } else {
        // Clears what the feature before left, as CollectParts only adds.
        parts = GeometryParts();
        CollectParts(*geometry, parts);
        view.parts = &parts;
      }
    }
    visit(view);
  };
  // A fault of the file while a feature is read: GDAL may go on with the
  // features after it, but what it hands over is not the file's data.
  const auto checkFailures = [&](OGRLayer* layer, const OGRFeature* feature) {
    const std::string failures = messages.TakeFailures();
    if (failures.empty()) return;
    // Without a feature there is no number to name, so the message tells only that reading
    // stopped.
    if (!feature) throw SourceError(3, path_ + ": reading stopped: " + failures);
    throw SourceError(3, path_ + ": layer " + layer->GetName() + ": cannot be read at feature " +
                             std::to_string(feature->GetFID()) + ": " + failures +
                             "; the file is damaged or cut short");
  };
  messages.TakeFailures();
  for (Layers::Layer& l : layers_->layers) {
    if (!l.wanted) continue;
    // Starts the layer from its first feature; the filters set in the constructor stay in force.
    l.layer->ResetReading();
    for (;;) {
      const OGRFeatureUniquePtr feature(l.layer->GetNextFeature());
      // Comes before the test for the end: a fault can also yield no feature, and would then pass
      // for the normal end of the layer.
      checkFailures(l.layer, feature.get());
      if (!feature) break;
      hand(l, *feature);
    }
  }
}

std::unique_ptr<FeatureSource> OpenGdalSource(const std::string& path, const SourceOptions& options,
                                              const SourceContext& context) {
  // The lambda holds its own copy of warn, so the source does not depend on context living on.
  return std::make_unique<GdalSource>(
      path, options, [warn = context.warn](const std::string& warning) { warn("GDAL: " + warning); });
}

}  // namespace traxgen::import
