// GeoJSON (RFC 7946: WGS84 longitude and latitude) read with nlohmann-json,
// a feature of a FeatureCollection at a time, so that a large file is never
// held whole: a FeatureCollection, a single Feature or a bare geometry, as
// one layer named after the file.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <istream>
#include <streambuf>

#include "import/attribute_filter.hpp"
#include "import/feature_source.hpp"
#include "import/progress_line.hpp"
#include "platform/exit_status.hpp"
#include "platform/file_system.hpp"
#include "platform/line_reader.hpp"
#include "text/text_pieces.hpp"

namespace traxgen::import {

namespace {

using json = nlohmann::json;

// A file's bytes as a stream for the parser, read through platform/.
class FileStreamBuffer : public std::streambuf {
 public:
  explicit FileStreamBuffer(platform::FileLineReader& reader) : reader_(reader) {}
  // Counts whole buffers handed out, so it runs ahead of the parser by up to 64 KiB: near enough
  // for the progress line, but no use for placing a fault.
  std::uint64_t consumed() const { return consumed_; }

 protected:
  int_type underflow() override {
    const std::size_t n = reader_.ReadRaw(buffer_, sizeof buffer_);
    if (n == 0) return traits_type::eof();
    consumed_ += n;
    setg(buffer_, buffer_, buffer_ + n);
    // The conversion keeps a byte 0xFF apart from the end of the file, which a plain char of -1
    // would be mistaken for.
    return traits_type::to_int_type(buffer_[0]);
  }

 private:
  platform::FileLineReader& reader_;
  char buffer_[64 * 1024];
  std::uint64_t consumed_ = 0;
};

// A property's value as text: a text as it is, a number or true/false as
// JSON writes it; nothing for null.
std::optional<std::string> PropertyText(const json& properties, std::string_view attribute) {
  if (!properties.is_object()) return std::nullopt;
  const auto it = properties.find(attribute);
  if (it == properties.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  // Lists and objects come out as JSON text too: 12 gives "12" and a list of 1 and 2 gives
  // "[1,2]".
  return it->dump();
}

// Geometries taken apart; a fault in their form is thrown as its reason.
struct FormFault {
  // Caught in GeoJsonSource::Feature, where the reason becomes the view's invalid text. A
  // malformed geometry thus spoils its own feature and the reading goes on.
  std::string reason;
};

GeoPoint PositionOf(const json& position) {
  // Values past the second, such as an altitude, are ignored. The range is not checked here: [200,
  // 95] passes, and it is InvalidReason in geometry_parts.cpp that refuses it.
  if (!position.is_array() || position.size() < 2 || !position[0].is_number() ||
      !position[1].is_number()) {
    throw FormFault{"a position is not [longitude, latitude]"};
  }
  return {position[0].get<double>(), position[1].get<double>()};
}

Line LineOf(const json& positions) {
  if (!positions.is_array()) throw FormFault{"its coordinates are not a list of positions"};
  Line line;
  line.reserve(positions.size());
  for (const json& p : positions) line.push_back(PositionOf(p));
  return line;
}

// A ring without its closing vertex.
Line RingOf(const json& positions) { return OpenRing(LineOf(positions)); }

Polygon PolygonOf(const json& rings) {
  if (!rings.is_array() || rings.empty()) throw FormFault{"a polygon without rings"};
  Polygon polygon{RingOf(rings[0]), {}};
  for (std::size_t k = 1; k < rings.size(); ++k) polygon.holes.push_back(RingOf(rings[k]));
  return polygon;
}

const json& Member(const json& object, const char* key, const char* what) {
  const auto it = object.find(key);
  if (it == object.end()) throw FormFault{std::string(what) + " without \"" + key + "\""};
  return *it;
}

// Adds to parts as it goes, so a fault in the third member of a collection leaves the first two
// behind, and the caller must drop parts when FormFault is thrown. Collections may nest, each
// level being one more call.
void CollectParts(const json& geometry, GeometryParts& parts) {
  if (!geometry.is_object()) throw FormFault{"its geometry is not an object"};
  const json& type = Member(geometry, "type", "a geometry");
  const std::string name = type.is_string() ? type.get<std::string>() : type.dump();
  if (name == "GeometryCollection") {
    const json& members = Member(geometry, "geometries", "a GeometryCollection");
    if (!members.is_array()) throw FormFault{"its \"geometries\" are not a list"};
    for (const json& member : members) CollectParts(member, parts);
    return;
  }
  // Asked for before the type is compared with those of GeoJSON, so {"type": "Circle"} is reported
  // as lacking its coordinates and not as an unknown type.
  const json& coordinates = Member(geometry, "coordinates", ("a " + name).c_str());
  const auto list = [&](const json& value) -> const json& {
    if (!value.is_array()) throw FormFault{"the coordinates of a " + name + " are not a list"};
    return value;
  };
  if (name == "Point") {
    PositionOf(coordinates);
    parts.points += 1;
  } else if (name == "MultiPoint") {
    for (const json& p : list(coordinates)) PositionOf(p);
    parts.points += 1;
  } else if (name == "LineString") {
    parts.lines.push_back(LineOf(coordinates));
  } else if (name == "MultiLineString") {
    for (const json& line : list(coordinates)) parts.lines.push_back(LineOf(line));
  } else if (name == "Polygon") {
    parts.polygons.push_back(PolygonOf(coordinates));
  } else if (name == "MultiPolygon") {
    for (const json& polygon : list(coordinates)) parts.polygons.push_back(PolygonOf(polygon));
  } else {
    throw FormFault{"a geometry of the type " + name + ", which GeoJSON does not have"};
  }
}

class GeoJsonSource : public FeatureSource {
 public:
  // Keeps options and context by reference, so both must outlive the source. Faults of the path,
  // of --s-srs and of the form of --where are thrown here, before a feature is read.
  GeoJsonSource(const std::string& path, const SourceOptions& options,
                const SourceContext& context)
      : path_(path), options_(options), context_(context) {
    std::string stem = path.substr(path.find_last_of("/\\") + 1);
    // Cut at the first dot: data/roads.old.geojson gives the layer roads. It is set before the
    // checks below because WhereFault puts it in its message. A path without a slash works too,
    // since npos + 1 is 0.
    layer_ = stem.substr(0, stem.find('.'));
    try {
      platform::FileLineReader probe(path);
    } catch (const platform::FileError& e) {
      throw SourceError(platform::kExitFileError, path + ": cannot be opened: " + e.reason());
    }
    if (!options.sourceSrs.empty() && !NamesWgs84(options.sourceSrs)) {
      throw SourceError(platform::kExitUsage, "--s-srs " + options.sourceSrs + ": " + path + " is GeoJSON, read "
                           "as WGS84 longitude and latitude (RFC 7946); turn it into WGS84 "
                           "first (ogr2ogr -t_srs EPSG:4326)");
    }
    if (!options.where.empty()) {
      try {
        filter_ = std::make_unique<AttributeFilter>(options.where);
      } catch (const FilterError& e) {
        throw SourceError(platform::kExitUsage, WhereFault(e.what()));
      }
      filterSeen_.assign(filter_->attributes().size(), false);
    }
  }

  std::vector<std::string> LayerNames() const override { return {layer_}; }
  std::vector<std::string> LayerDescriptions() const override {
    if (!Wanted()) return {};
    return {layer_ + " (WGS 84)"};
  }
  void ForEachFeature(const std::function<void(FeatureView&)>& visit) override;

 private:
  bool Wanted() const {
    return options_.layers.empty() ||
           std::find(options_.layers.begin(), options_.layers.end(), layer_) !=
               options_.layers.end();
  }
  std::string WhereFault(const std::string& reason) const {
    return path_ + ": layer " + layer_ + ": --where \"" + options_.where +
           "\" cannot be applied: " + reason;
  }
  void Feature(const json& feature, const std::function<void(FeatureView&)>& visit);
  void CheckCrs(const json& crs) const;
  // The line of the file on which byte offset lies.
  long LineAt(std::uint64_t offset) const;

  std::string path_;
  std::string layer_;
  const SourceOptions& options_;
  const SourceContext& context_;
  std::unique_ptr<AttributeFilter> filter_;
  std::vector<bool> filterSeen_;  // by the filter's attributes: some feature has it
  long long count_ = 0;
  GeometryParts parts_;
};

void GeoJsonSource::CheckCrs(const json& crs) const {
  if (!crs.is_object()) return;
  const auto properties = crs.find("properties");
  std::string name = crs.dump();
  if (properties != crs.end() && properties->is_object()) {
    const auto n = properties->find("name");
    if (n != properties->end() && n->is_string()) name = n->get<std::string>();
  }
  if (!NamesWgs84(name)) {
    throw SourceError(platform::kExitBadInput, path_ + ": layer " + layer_ + ": its coordinates are in " + name +
                             ", not WGS84 longitude and latitude as GeoJSON's are (RFC 7946); "
                             "turn it into WGS84 first (ogr2ogr -t_srs EPSG:4326)");
  }
}

void GeoJsonSource::Feature(const json& feature, const std::function<void(FeatureView&)>& visit) {
  // Counted before anything can skip the feature, so the number is its place in the file from 0:
  // the third feature gets 2 even when the filter refused the first two.
  const long long sequence = count_++;
  if (!feature.is_object()) return;
  // Lets a missing member read as null. It is static so that the reference the lambda returns
  // stays valid.
  static const json kNone;
  const auto member = [&](const char* key) -> const json& {
    const auto it = feature.find(key);
    return it == feature.end() ? kNone : *it;
  };
  const json& properties = member("properties");
  const AttributeLookup attributes = [&](std::string_view attribute) {
    return PropertyText(properties, attribute);
  };
  if (filter_) {
    for (std::size_t k = 0; k < filterSeen_.size(); ++k) {
      // Marked before the filter decides, and by the key alone: a property that is null counts as
      // present, though PropertyText gives nothing for it.
      if (!filterSeen_[k] && properties.is_object() &&
          properties.contains(filter_->attributes()[k])) {
        filterSeen_[k] = true;
      }
    }
    if (!filter_->Matches(attributes)) return;
  }
  FeatureView view;
  view.layer = layer_;
  const json& id = member("id");
  view.id = id.is_number_integer() ? id.get<long long>() : sequence;
  // Points at a local, as view.parts points at a member that the next feature overwrites. Both
  // hold just for the call of visit, so a visitor must copy what it wants to keep.
  view.attributes = &attributes;
  const json& geometry = member("geometry");
  if (!geometry.is_null()) {
    // Emptied for each geometry. The view gets its parts once CollectParts has returned, so those
    // half collected before a fault are not handed on.
    parts_ = GeometryParts();
    try {
      CollectParts(geometry, parts_);
      view.parts = &parts_;
    } catch (const FormFault& fault) {
      view.invalid = fault.reason;
    }
  }
  visit(view);
}

long GeoJsonSource::LineAt(std::uint64_t offset) const {
  platform::FileLineReader reader(path_);
  long line = 1;
  std::string_view text;
  while (reader.ReadLineView(text) && reader.Offset() <= offset) ++line;
  return line;
}

void GeoJsonSource::ForEachFeature(const std::function<void(FeatureView&)>& visit) {
  if (!Wanted()) return;
  count_ = 0;
  platform::FileLineReader reader(path_);
  FileStreamBuffer buffer(reader);
  std::istream stream(&buffer);
  ProgressLine progress(context_.progress, path_, "features", platform::FileSize(path_));
  std::string rootKey;  // the member of the top-level object being read
  json document;
  try {
    // The top-level object has depth 0, its keys and the values of its members depth 1, and the
    // objects in the "features" list depth 2. What lies deeper in a feature, such as its geometry,
    // matches none of the tests.
    document = json::parse(stream, [&](int depth, json::parse_event_t event, json& parsed) {
      using Event = json::parse_event_t;
      if (event == Event::key && depth == 1) rootKey = parsed.get<std::string>();
      if (event == Event::object_end && depth == 1 && rootKey == "crs") CheckCrs(parsed);
      if (event == Event::object_end && depth == 2 && rootKey == "features") {
        Feature(parsed, visit);
        progress.At(buffer.consumed());
        // Tells the parser to discard the feature just visited, which keeps the list in document
        // from growing with the file.
        return false;
      }
      return true;
    });
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    if (const std::size_t colon = what.find(": "); colon != std::string::npos) {
      what = what.substr(colon + 2);
    }
    throw SourceError(platform::kExitFileError, path_ + ":" + std::to_string(LineAt(e.byte > 0 ? e.byte - 1 : 0)) +
                             ": reading stopped: not JSON: " + what);
  }
  const auto type = document.is_object() ? document.find("type") : document.end();
  const std::string kind = type != document.end() && type->is_string() ? type->get<std::string>()
                                                                        : "";
  if (kind == "Feature") {
    Feature(document, visit);
  } else if (!kind.empty() && kind != "FeatureCollection") {
    // Pairs that begin with a text make nlohmann build an object here. The bare geometry then goes
    // the same way as a feature's, and a type GeoJSON lacks ends as an invalid feature rather than
    // as an error of the file.
    Feature(json{{"type", "Feature"}, {"geometry", document}}, visit);
  } else if (kind.empty()) {
    throw SourceError(platform::kExitFileError, path_ + ": reading stopped: not GeoJSON: the file holds no "
                             "FeatureCollection, Feature or geometry");
  }
  // An attribute is known to be lacking only once the last feature has been read, so the visits
  // come first. A collection without features fails here too when --where names an attribute.
  for (std::size_t k = 0; k < filterSeen_.size(); ++k) {
    if (!filterSeen_[k]) {
      throw SourceError(platform::kExitUsage, WhereFault("no feature has the attribute " +
                                      filter_->attributes()[k] +
                                      " (--layer chooses the layers that have its fields)"));
    }
  }
}

}  // namespace

std::unique_ptr<FeatureSource> OpenGeoJsonSource(const std::string& path,
                                                 const SourceOptions& options,
                                                 const SourceContext& context) {
  return std::make_unique<GeoJsonSource>(path, options, context);
}

}  // namespace traxgen::import
