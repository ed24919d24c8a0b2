// Map data imported, converted by the traxgen executable and read back from
// the terrain file: every input vertex lies within one position unit of the
// converted roads, and every converted point within one unit of the input.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import_support.hpp"
#include "osm_extract.hpp"
#include "round_trip.hpp"

namespace traxgen {
namespace {

using testing::CheckRoundTrip;
using testing::DatelineMap;
using testing::Line;

// A way along the points, with nodes of its own; a ring closes on its
// first node.
void AddWay(testing::OsmExtract& osm, long long id, const Line& line, bool ring,
            testing::OsmTags tags) {
  testing::OsmWay w{id, {}, std::move(tags)};
  for (std::size_t k = 0; k < line.size() - (ring ? 1 : 0); ++k) {
    osm.nodes.push_back({static_cast<long long>(osm.nodes.size() + 1), line[k].longitude,
                         line[k].latitude});
    w.nodes.push_back(osm.nodes.back().id);
  }
  if (ring) w.nodes.push_back(w.nodes.front());
  osm.ways.push_back(std::move(w));
}

// A wandering road of many vertices over several cells, a road along a cell
// border, a river, a coastline and a lake with an island, spread apart: as
// GeoJSON, and as an OpenStreetMap extract (the lake a multipolygon) written
// to osmPath.
std::string Fixture(std::vector<Line>& inputs, const std::string& osmPath) {
  const auto coordinates = [](const Line& line) {
    return "[" + testing::VerticesText(line, "[%.9f, %.9f]") + "]";
  };
  std::string features;
  const auto add = [&](const std::string& tags, const std::string& type, const std::string& coords) {
    features += std::string(features.empty() ? "" : ",\n") + R"({"type": "Feature", "properties": )" +
                tags + R"(, "geometry": {"type": ")" + type + R"(", "coordinates": )" + coords + "}}";
  };
  Line wander;
  for (int k = 0; k <= 400; ++k) {
    wander.push_back({8.30 + k * 0.0012 + 0.002 * std::sin(k * 0.7),
                      47.25 + k * 0.00075 + 0.0015 * std::cos(k * 1.3)});
  }
  const Line border = {{8.4375, 47.1}, {8.4375, 47.2}, {8.6, 47.4609375}};
  const Line river = {{9.2, 46.9}, {9.25, 46.95}, {9.31, 46.93}, {9.45, 47.05}};
  const Line coast = {{-4.1, 50.3}, {-4.0, 50.32}, {-3.7, 50.2}};
  const Line lake = {{8.8, 47.0}, {8.9, 47.0}, {8.92, 47.08}, {8.81, 47.1}};
  const Line island = {{8.84, 47.02}, {8.86, 47.02}, {8.85, 47.05}};
  add(R"({"highway": "primary"})", "LineString", coordinates(wander));
  add(R"({"highway": "motorway"})", "LineString", coordinates(border));
  add(R"({"waterway": "river"})", "LineString", coordinates(river));
  add(R"({"natural": "coastline"})", "LineString", coordinates(coast));
  Line lakeRing = lake, islandRing = island;
  lakeRing.push_back(lake.front());
  islandRing.push_back(island.front());
  add(R"({"natural": "water"})", "Polygon",
      std::string("[").append(coordinates(lakeRing)).append(", ")
          .append(coordinates(islandRing)).append("]"));
  inputs = {wander, border, river, coast, lakeRing, islandRing};

  testing::OsmExtract osm;
  const auto way = [&](long long id, const Line& line, bool ring, testing::OsmTags tags) {
    AddWay(osm, id, line, ring, std::move(tags));
  };
  way(1, wander, false, {{"highway", "primary"}});
  way(2, border, false, {{"highway", "motorway"}});
  way(3, river, false, {{"waterway", "river"}});
  way(4, coast, false, {{"natural", "coastline"}});
  way(5, lakeRing, true, {});
  way(6, islandRing, true, {});
  osm.relations = {{7, {{'w', 5, "outer"}, {'w', 6, "inner"}},
                    {{"type", "multipolygon"}, {"natural", "water"}}}};
  testing::WriteOsm(osmPath, osm);
  return R"({"type": "FeatureCollection", "features": [)" "\n" + features + "\n]}\n";
}

TEST(ImportRoundTrip, ConvertedRoadsFollowTheInputWithinOnePositionUnit) {
  testing::ScratchDir dir;
  std::vector<Line> inputs;
  dir.Write("map.geojson", Fixture(inputs, dir.File("map.osm.pbf")));
  for (const char* dataset : {"map.geojson", "map.osm.pbf"}) {
    SCOPED_TRACE(dataset);
    const std::string name = std::string(dataset).substr(std::string(dataset).find('.') + 1);
    CheckRoundTrip(dir, {dataset}, inputs, {}, name);
  }
}

// The map across the 180th meridian as GeoJSON and as an OpenStreetMap
// extract, which every build reads. OpenStreetMap cuts its areas at the
// meridian itself (an area across it is no valid multipolygon there), so
// the extract has the roads alone.
TEST(ImportRoundTrip, MapDataAcrossThe180thMeridian) {
  testing::ScratchDir dir;
  const DatelineMap map;
  const auto coordinates = [](const Line& line) {
    return "[" + testing::VerticesText(line, "[%.9f, %.9f]") + "]";
  };
  std::string features;
  int id = 0;
  const auto feature = [&](const std::string& properties, const char* type,
                           const std::string& coordinates) {
    id += 1;
    features += R"({"type": "Feature", "id": )" + std::to_string(id) + R"(, "properties": )" +
                properties + R"(, "geometry": {"type": ")" + type + R"(", "coordinates": )" +
                coordinates + "}},\n";
  };
  feature(R"({"highway": "primary"})", "LineString", coordinates(map.road));
  feature(R"({"natural": "water"})", "Polygon",
          "[" + coordinates(map.shore) + ", " + coordinates(map.bay) + "]");
  feature(R"({"highway": "primary"})", "MultiLineString",
          "[" + coordinates(map.west) + ", " + coordinates(map.east) + "]");
  feature(R"({"highway": "primary", "name": ")" + std::string(map.name) + "\"}", "LineString",
          coordinates(map.named));
  feature(R"({"highway": "primary", "name": ")" + std::string(map.cellName) + "\"}",
          "LineString", coordinates(map.cellNamed));
  features.resize(features.size() - 2);  // the last comma and line end
  dir.Write("fiji.geojson",
            R"({"type": "FeatureCollection", "features": [)" "\n" + features + "\n]}\n");

  testing::OsmExtract osm;
  const auto way = [&](long long id, const Line& line, testing::OsmTags tags) {
    AddWay(osm, id, line, false, std::move(tags));
  };
  way(1, map.road, {{"highway", "primary"}});
  way(4, map.named, {{"highway", "primary"}, {"name", map.name}});
  way(5, map.cellNamed, {{"highway", "primary"}, {"name", map.cellName}});
  way(31, map.west, {{"highway", "primary"}});
  way(32, map.east, {{"highway", "primary"}});
  testing::WriteOsm(dir.File("fiji.osm.pbf"), osm);

  dir.Write("names.json", map.mapping);
  struct Dataset {
    const char* name;
    std::vector<Line> inputs;
    std::vector<Line> cuts;
  };
  const Dataset datasets[] = {
      {"fiji.geojson", map.inputs(), map.cuts},
      {"fiji.osm.pbf", {map.road, map.west, map.east, map.named, map.cellNamed}, {}},
  };
  for (const Dataset& d : datasets) {
    SCOPED_TRACE(d.name);
    CheckRoundTrip(dir, {d.name, "--mapping", "names.json"}, d.inputs, d.cuts,
                   std::string("dateline_") + (d.name + 5));
    testing::ExpectWordsBroken(dir.Read("map.sca"),
                               {"; road name=D_ataMark R_oad, feature 4\r\n",
                                "; road name=V_TPStartCellID 0, 12, 300, feature 5\r\n"});
  }
}

}  // namespace
}  // namespace traxgen
