// OpenStreetMap extracts read through libosmium: a first pass over the
// relations notes the multipolygons and their member ways, a second over
// the nodes and ways keeps the node locations in an index and hands on the
// tagged nodes, the ways and the areas that libosmium's assembler makes of
// closed ways and multipolygon relations. The features come in the layers
// GDAL's driver of OpenStreetMap data gives them: points, lines and
// multipolygons.
#include <osmium/area/assembler.hpp>
#include <osmium/area/multipolygon_manager.hpp>
#include <osmium/handler/check_order.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/sparse_mem_array.hpp>
#include <osmium/index/map/sparse_file_array.hpp>
#include <osmium/io/gzip_compression.hpp>
#include <osmium/io/o5m_input.hpp>
#include <osmium/io/opl_input.hpp>
#include <osmium/io/pbf_input.hpp>
#include <osmium/visitor.hpp>
#ifdef TRAXGEN_OSM_XML
#include <osmium/io/bzip2_compression.hpp>
#include <osmium/io/xml_input.hpp>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <system_error>

#include "import/attribute_filter.hpp"
#include "import/feature_source.hpp"
#include "import/progress_line.hpp"
#include "platform/exit_status.hpp"
#include "platform/file_system.hpp"
#include "platform/line_reader.hpp"
#include "platform/scratch_file.hpp"

namespace traxgen::import {

namespace {

using Index = osmium::index::map::Map<osmium::unsigned_object_id_type, osmium::Location>;
using LocationHandler = osmium::handler::NodeLocationsForWays<Index>;
using AreaManager = osmium::area::MultipolygonManager<osmium::area::Assembler>;

constexpr std::array<const char*, 3> kLayers = {"points", "lines", "multipolygons"};
constexpr int kPoints = 0, kLines = 1, kAreas = 2;

// Tags that say nothing of what a node is: a node with none but these is
// no feature.
bool Insignificant(const char* key) {
  static constexpr std::array<const char*, 10> kKeys = {
      "created_by", "converted_by", "source", "time", "ele", "note", "todo", "fixme", "FIXME", ""};
  if (std::strncmp(key, "openGeoDB:", 10) == 0) return true;
  return std::any_of(kKeys.begin(), kKeys.end() - 1,
                     [&](const char* k) { return std::strcmp(key, k) == 0; });
}

bool Significant(const osmium::TagList& tags) {
  return std::any_of(tags.begin(), tags.end(),
                     [](const osmium::Tag& tag) { return !Insignificant(tag.key()); });
}

// The closed ways that are areas, not lines, by their tags; multipolygon
// relations always are.
osmium::TagsFilter AreaTags() {
  osmium::TagsFilter filter{false};
  for (const char* key : {"aeroway", "amenity", "boundary", "building", "craft", "geological",
                          "historic", "landuse", "leisure", "military", "natural", "office",
                          "place", "shop", "sport", "tourism", "water"}) {
    filter.add_rule(true, osmium::TagMatcher{key});
  }
  for (const auto& [key, value] :
       {std::pair{"highway", "platform"}, {"public_transport", "platform"},
        {"waterway", "riverbank"}, {"waterway", "dock"}, {"area", "yes"},
        {"type", "multipolygon"}}) {
    filter.add_rule(true, osmium::TagMatcher{key, value});
  }
  return filter;
}

// Node locations, each an id and a location, sorted by id once the ways
// begin: in memory, or for a large extract in a file without a name, which
// the system holds in memory while it has room for it.
struct NodeLocations {
  std::unique_ptr<platform::ScratchDescriptor> file;  // closed after the index is gone
  std::unique_ptr<Index> index;
};

// Nodes an extract of this many bytes holds about, by its format.
std::uint64_t EstimatedNodes(const osmium::io::File& file, std::uint64_t bytes) {
  const bool compact = file.format() == osmium::io::file_format::pbf ||
                       file.compression() != osmium::io::file_compression::none;
  return bytes / (compact ? 8 : 80);
}

// Above this many nodes (256 MiB of locations in memory) the locations go
// to a file.
constexpr std::uint64_t kMostNodesInMemory = 16 * 1024 * 1024;

NodeLocations MakeNodeLocations(const std::string& path, const osmium::io::File& file,
                                const std::string& choice, const std::string& output) {
  NodeLocations locations;
  const bool onFile = choice == "file" ||
                      (choice.empty() &&
                       EstimatedNodes(file, platform::FileSize(path)) > kMostNodesInMemory);
  if (!onFile) {
    locations.index = std::make_unique<osmium::index::map::SparseMemArray<
        osmium::unsigned_object_id_type, osmium::Location>>();
    // Room for twice the nodes the extract is thought to hold, which costs
    // no memory until it is written, so that the array is rarely copied
    // as it grows.
    locations.index->reserve(static_cast<std::size_t>(
        std::min(2 * EstimatedNodes(file, platform::FileSize(path)), 2 * kMostNodesInMemory)));
    return locations;
  }
  locations.file = std::make_unique<platform::ScratchDescriptor>(output);
  locations.index = std::make_unique<osmium::index::map::SparseFileArray<
      osmium::unsigned_object_id_type, osmium::Location>>(locations.file->descriptor());
  return locations;
}

class OsmSource : public FeatureSource {
 public:
  // Throws SourceError (3) when path cannot be opened.
  OsmSource(const std::string& path, const SourceOptions& options, const SourceContext& context)
      : path_(path), copy_(Readable(path)), file_(OsmFileName(copy_->path(), path)),
        options_(options), context_(context) {
    if (!options.sourceSrs.empty() && !NamesWgs84(options.sourceSrs)) {
      throw SourceError(platform::kExitUsage,
                        "--s-srs " + options.sourceSrs + ": " + path +
                            " is OpenStreetMap data, which is WGS84 longitude and latitude");
    }
    if (!options.where.empty()) {
      try {
        filter_ = std::make_unique<AttributeFilter>(options.where);
      } catch (const FilterError& e) {
        throw SourceError(platform::kExitUsage, path + ": --where \"" + options.where + "\" cannot be applied: " +
                                 e.what());
      }
    }
  }

  std::vector<std::string> LayerNames() const override {
    return {kLayers.begin(), kLayers.end()};
  }
  std::vector<std::string> LayerDescriptions() const override {
    std::vector<std::string> lines;
    for (int k = 0; k < static_cast<int>(kLayers.size()); ++k) {
      if (Wanted(k)) lines.push_back(std::string(kLayers[k]) + " (WGS 84)");
    }
    return lines;
  }

  void ForEachFeature(const std::function<void(FeatureView&)>& visit) override;

 private:
  // The file, read twice: a pipe is copied first.
  static std::unique_ptr<platform::ReadableCopy> Readable(const std::string& path) {
    try {
      platform::FileLineReader probe(path);
      return std::make_unique<platform::ReadableCopy>(path);
    } catch (const platform::FileError& e) {
      throw SourceError(platform::kExitFileError, path + ": cannot be opened: " + e.reason());
    }
  }
  // The file to read, its format told by the name given. "http:..." or
  // "file:..." would be fetched by libosmium: a local name is given as such.
  static osmium::io::File OsmFileName(const std::string& path, const std::string& given) {
    const std::size_t colon = path.find(':');
    const std::string scheme = colon == std::string::npos ? "" : path.substr(0, colon);
    const bool fetched = scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "file";
    const osmium::io::File named(given);
    osmium::io::File file(fetched ? "./" + path : path);
    file.set_format(named.format()).set_compression(named.compression());
    return file;
  }
  // Hands the object on as a feature of the layer, with its tags, unless
  // --where leaves it out.
  void Hand(int layer, const osmium::OSMObject& object, long long id, GeometryParts* parts,
            std::string invalid, const std::function<void(FeatureView&)>& visit) const;
  bool Wanted(int layer) const {
    const std::vector<std::string>& chosen = options_.layers;
    return chosen.empty() || std::find(chosen.begin(), chosen.end(), kLayers[layer]) != chosen.end();
  }
  void ReadRelations(AreaManager& manager, std::vector<osmium::object_id_type>& members);
  void HandArea(const osmium::Area& area, const std::function<void(FeatureView&)>& visit);
  void HandWay(const osmium::Way& way, bool member, const std::function<void(FeatureView&)>& visit);

  std::string path_;
  std::unique_ptr<platform::ReadableCopy> copy_;
  osmium::io::File file_;
  const SourceOptions& options_;
  const SourceContext& context_;
  osmium::TagsFilter areaTags_ = AreaTags();
  std::unique_ptr<AttributeFilter> filter_;
  GeometryParts parts_;
};

// The attributes of an object: its tags, and osm_id.
class TagLookup {
 public:
  explicit TagLookup(const osmium::OSMObject& object) : object_(object) {}
  std::optional<std::string> operator()(std::string_view attribute) const {
    for (const osmium::Tag& tag : object_.tags()) {
      if (attribute == tag.key()) return tag.value();
    }
    if (attribute == "osm_id") return std::to_string(object_.id());
    return std::nullopt;
  }

 private:
  const osmium::OSMObject& object_;
};

GeoPoint PointOf(const osmium::Location& location) { return {location.lon(), location.lat()}; }

void OsmSource::Hand(int layer, const osmium::OSMObject& object, long long id,
                     GeometryParts* parts, std::string invalid,
                     const std::function<void(FeatureView&)>& visit) const {
  const TagLookup tags(object);
  const AttributeLookup attributes = std::cref(tags);
  if (filter_ && !filter_->Matches(attributes)) return;
  FeatureView view;
  view.layer = kLayers[layer];
  view.id = id;
  view.attributes = &attributes;
  view.parts = parts;
  view.invalid = std::move(invalid);
  visit(view);
}

void OsmSource::ReadRelations(AreaManager& manager, std::vector<osmium::object_id_type>& members) {
  osmium::io::Reader reader(file_, osmium::osm_entity_bits::relation);
  ProgressLine progress(context_.progress, path_, "relations", reader.file_size());
  while (osmium::memory::Buffer buffer = reader.read()) {
    for (const osmium::Relation& relation : buffer.select<osmium::Relation>()) {
      if (!manager.new_relation(relation)) continue;
      manager.relation(relation);
      for (const osmium::RelationMember& member : relation.members()) {
        if (member.type() == osmium::item_type::way) members.push_back(member.ref());
      }
    }
    progress.At(reader.offset());
  }
  reader.close();
  manager.prepare_for_lookup();
  std::sort(members.begin(), members.end());
}

void OsmSource::HandWay(const osmium::Way& way, bool member,
                        const std::function<void(FeatureView&)>& visit) {
  const osmium::WayNodeList& nodes = way.nodes();
  const bool closed = nodes.size() > 3 && nodes.front().location() && nodes.back().location() &&
                      nodes.ends_have_same_location();
  if (closed && !way.tags().has_tag("area", "no") &&
      osmium::tags::match_any_of(way.tags(), areaTags_)) {
    return;  // an area, which the assembler hands on
  }
  // A way without tags of its own that is part of a multipolygon is no line.
  if (!Significant(way.tags()) && member) return;
  if (!Wanted(kLines)) return;
  // A way whose nodes the extract holds is one line, which the import
  // judges; else the pieces of two or more nodes that it holds.
  parts_.lines.clear();
  parts_.polygons.clear();
  const bool whole = std::all_of(nodes.begin(), nodes.end(),
                                 [](const osmium::NodeRef& n) { return n.location().valid(); });
  Line piece;
  for (const osmium::NodeRef& node : nodes) {
    if (node.location().valid()) {
      piece.push_back(PointOf(node.location()));
    } else {
      if (piece.size() > 1) parts_.lines.push_back(piece);
      piece.clear();
    }
  }
  if (whole || piece.size() > 1) parts_.lines.push_back(std::move(piece));
  // No piece in the extract: empty.
  Hand(kLines, way, way.id(), parts_.lines.empty() ? nullptr : &parts_, "", visit);
}

void OsmSource::HandArea(const osmium::Area& area,
                         const std::function<void(FeatureView&)>& visit) {
  parts_.lines.clear();
  parts_.polygons.clear();
  const auto ring = [](const osmium::NodeRefList& nodes) {
    Line line;
    line.reserve(nodes.size());
    for (const osmium::NodeRef& node : nodes) line.push_back(PointOf(node.location()));
    return OpenRing(std::move(line));
  };
  for (const osmium::OuterRing& outer : area.outer_rings()) {
    Polygon polygon{ring(outer), {}};
    for (const osmium::InnerRing& inner : area.inner_rings(outer)) {
      polygon.holes.push_back(ring(inner));
    }
    parts_.polygons.push_back(std::move(polygon));
  }
  std::string invalid;
  if (parts_.polygons.empty()) {
    invalid = area.from_way() ? "its way does not close into a ring that does not cross itself"
                              : "its member ways do not close into rings that do not cross";
  }
  Hand(kAreas, area, area.orig_id(), &parts_, invalid, visit);
}

void OsmSource::ForEachFeature(const std::function<void(FeatureView&)>& visit) {
  try {
    osmium::area::Assembler::config_type config;
    AreaManager manager(config, areaTags_);
    std::vector<osmium::object_id_type> members;
    ReadRelations(manager, members);

    NodeLocations locations =
        MakeNodeLocations(copy_->path(), file_, options_.nodeLocations, context_.scratchBeside);
    LocationHandler locationHandler(*locations.index);
    locationHandler.ignore_errors();
    auto& areas = manager.handler([&](osmium::memory::Buffer&& buffer) {
      if (!Wanted(kAreas)) return;
      for (const osmium::Area& area : buffer.select<osmium::Area>()) HandArea(area, visit);
    });

    osmium::io::Reader reader(file_, osmium::osm_entity_bits::node | osmium::osm_entity_bits::way);
    ProgressLine progress(context_.progress, path_, "nodes and ways", reader.file_size());
    while (osmium::memory::Buffer buffer = reader.read()) {
      for (osmium::OSMObject& object : buffer.select<osmium::OSMObject>()) {
        if (object.type() == osmium::item_type::node) {
          auto& node = static_cast<osmium::Node&>(object);
          locationHandler.node(node);
          if (!Wanted(kPoints) || !Significant(node.tags())) continue;
          parts_ = GeometryParts();
          parts_.points = 1;
          Hand(kPoints, node, node.id(), &parts_, "", visit);
        } else if (object.type() == osmium::item_type::way) {
          auto& way = static_cast<osmium::Way&>(object);
          locationHandler.way(way);
          HandWay(way, std::binary_search(members.begin(), members.end(), way.id()), visit);
          areas.way(way);
        }
      }
      progress.At(reader.offset());
    }
    reader.close();
    areas.flush();
#ifdef TRAXGEN_OSM_XML
  } catch (const osmium::xml_error& e) {
    throw SourceError(platform::kExitFileError, path_ + ":" + std::to_string(e.line) + ": reading stopped: " +
                             e.error_string);
#endif
  } catch (const osmium::out_of_order_error& e) {
    // Extracts come sorted by type and id; a file that is not cannot be
    // read in two passes.
    throw SourceError(platform::kExitBadInput,
                      path_ + ": reading stopped: " + e.what() +
                          "; the objects must come sorted by type and id (osmium sort " + path_ +
                          " -o SORTED.osm.pbf sorts them)");
  } catch (const osmium::io_error& e) {
    throw SourceError(platform::kExitFileError, path_ + ": reading stopped: " + e.what());
  } catch (const std::system_error& e) {
    throw SourceError(platform::kExitFileError, path_ + ": reading stopped: " + e.what());
  }
}

}  // namespace

bool ReadsOsmXml() {
#ifdef TRAXGEN_OSM_XML
  return true;
#else
  return false;
#endif
}

std::unique_ptr<FeatureSource> OpenOsmSource(const std::string& path, const SourceOptions& options,
                                             const SourceContext& context) {
  return std::make_unique<OsmSource>(path, options, context);
}

}  // namespace traxgen::import
