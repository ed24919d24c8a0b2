// Map data imported, converted by the traxgen executable and read back from
// the terrain file: every input vertex lies within one position unit of the
// converted roads, and every converted point within one unit of the input.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geo/earth.hpp"
#include "inspect/record_geometry.hpp"
#include "inspect/terrain_reader.hpp"
#include "dataset_builder.hpp"
#include "test_support.hpp"

namespace traxgen {
namespace {

using Line = std::vector<GeoPoint>;

// One position unit in degrees: 8160 units per cell of 360/768 by 180/512
// degrees.
constexpr double kUnitLongitude = 360.0 / 768 / 8160;
constexpr double kUnitLatitude = 180.0 / 512 / 8160;

// Degrees east of a longitude, -180 up to 180: the short way round.
double EastOf(double longitude, double from) {
  return longitude - from - 360 * std::floor((longitude - from + 180) / 360);
}

// The distance from p to the segment a-b, in position units; longitudes
// the short way from a, also across the 180th meridian.
double UnitsToSegment(const GeoPoint& p, const GeoPoint& a, const GeoPoint& b) {
  const double px = EastOf(p.longitude, a.longitude) / kUnitLongitude;
  const double py = p.latitude / kUnitLatitude;
  const double ax = 0, ay = a.latitude / kUnitLatitude;
  const double bx = EastOf(b.longitude, a.longitude) / kUnitLongitude;
  const double by = b.latitude / kUnitLatitude;
  const double dx = bx - ax, dy = by - ay;
  const double length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0)
                               : 0;
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The distance from p to the nearest of the lines, in units.
double UnitsToLines(const GeoPoint& p, const std::vector<Line>& lines) {
  double nearest = INFINITY;
  for (const Line& line : lines) {
    if (line.size() == 1) nearest = std::min(nearest, UnitsToSegment(p, line[0], line[0]));
    for (std::size_t k = 1; k < line.size(); ++k) {
      nearest = std::min(nearest, UnitsToSegment(p, line[k - 1], line[k]));
    }
  }
  return nearest;
}

// Metres of a distance in units at latitude, for the record of the test.
double UnitsInMetres(double units, double latitude) {
  return units * kUnitLatitude * kMetresPerDegreeLatitude *
         std::max(1.0, kUnitLongitude / kUnitLatitude * std::cos(latitude * kDegreesToRadians));
}

// Positions of a cell run from its west (north) edge at 4081.5 to its east
// (south) edge 8160 units further. Where a road crosses a cell border the
// converter ends the old cell's polyline with a point a little past the
// border, kept within a few units of it (8.5 at most), and begins the new
// one with the points before the border: those points do not lie on the
// road, by the format's design, also for sources written by hand.
constexpr double kWestEdge = 4081.5;
constexpr double kEastEdge = kWestEdge + 8160;
constexpr double kBorderReach = 10;

bool NearBorder(const inspect::WidePoint& p) {
  return p.x < kWestEdge + kBorderReach || p.x > kEastEdge - kBorderReach ||
         p.y < kWestEdge + kBorderReach || p.y > kEastEdge - kBorderReach;
}

struct Collect : inspect::RecordSink {
  std::vector<Line> lines;
  std::vector<std::vector<bool>> nearBorder;  // by the points of each line
  void OnRecord(const inspect::Record& record) override {
    lines.push_back(inspect::RoadLine(record));
    nearBorder.emplace_back();
    for (const inspect::WidePoint& p : record.points) {
      if (!p.guide) nearBorder.back().push_back(NearBorder(p));
    }
  }
};

// A wandering road of many vertices over several cells, a road along a cell
// border, a river, a coastline and a lake with an island, spread apart.
std::string Fixture(std::vector<Line>& inputs) {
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
  return R"({"type": "FeatureCollection", "features": [)" "\n" + features + "\n]}\n";
}

// Imports the dataset in dir with args, converts the source and reads the
// terrain file back: every input vertex lies within one position unit of
// the converted roads, and every converted point within one unit of the
// input's lines or of the edges the import cut along (cuts), but for the
// points by cell borders.
void ExpectRoundTrip(const testing::ScratchDir& dir, std::vector<std::string> args,
                     const std::vector<Line>& inputs, const std::vector<Line>& cuts) {
  args.insert(args.begin(), "import");
  for (const char* more : {"-o", "map.sca", "--stats"}) args.push_back(more);
  const testing::ExeRun imported = testing::RunTraxgen(dir.path(), args);
  ASSERT_EQ(imported.status, 0) << imported.err;
  const testing::ExeRun converted =
      testing::RunTraxgen(dir.path(), {"map.sca", "-o", "map.asm", "-q"});
  ASSERT_EQ(converted.status, 0) << converted.err;
  EXPECT_EQ(converted.err, "");

  Collect records;
  const inspect::ReadResult read =
      inspect::ReadTerrainFile(dir.File("map.asm"), inspect::FileForm::kTerrain, records);
  EXPECT_EQ(read.faultCount, 0);
  ASSERT_GT(records.lines.size(), 5u);
  std::vector<Line> drawn = inputs;
  drawn.insert(drawn.end(), cuts.begin(), cuts.end());

  double worstInput = 0, worstConverted = 0, worstBorder = 0, worstMetres = 0;
  std::size_t vertices = 0, points = 0, borderPoints = 0;
  for (const Line& input : inputs) {
    for (const GeoPoint& vertex : input) {
      const double units = UnitsToLines(vertex, records.lines);
      worstInput = std::max(worstInput, units);
      worstMetres = std::max(worstMetres, UnitsInMetres(units, vertex.latitude));
      vertices += 1;
    }
  }
  for (std::size_t r = 0; r < records.lines.size(); ++r) {
    ASSERT_EQ(records.lines[r].size(), records.nearBorder[r].size());
    for (std::size_t k = 0; k < records.lines[r].size(); ++k) {
      const GeoPoint& point = records.lines[r][k];
      const double units = UnitsToLines(point, drawn);
      if (records.nearBorder[r][k]) {
        worstBorder = std::max(worstBorder, units);
        borderPoints += 1;
        continue;
      }
      worstConverted = std::max(worstConverted, units);
      worstMetres = std::max(worstMetres, UnitsInMetres(units, point.latitude));
      points += 1;
    }
  }
  EXPECT_GT(points, vertices);
  EXPECT_LE(worstInput, 1.0);
  EXPECT_LE(worstConverted, 1.0);
  EXPECT_GT(borderPoints, 0u);
  EXPECT_LE(worstBorder, 12.0);
  ::testing::Test::RecordProperty("largest_input_vertex_distance_units", std::to_string(worstInput));
  ::testing::Test::RecordProperty("largest_converted_point_distance_units",
                                  std::to_string(worstConverted));
  ::testing::Test::RecordProperty("largest_border_point_distance_units",
                                  std::to_string(worstBorder));
  ::testing::Test::RecordProperty("largest_distance_metres_at_most", std::to_string(worstMetres));
}

TEST(ImportRoundTrip, ConvertedRoadsFollowTheInputWithinOnePositionUnit) {
  testing::ScratchDir dir;
  std::vector<Line> inputs;
  dir.Write("map.geojson", Fixture(inputs));
  ExpectRoundTrip(dir, {"map.geojson"}, inputs, {});
}

// Well-known text of a line or a ring.
std::string Wkt(const Line& line) { return "(" + testing::VerticesText(line, "%.9f %.9f") + ")"; }

// Lines and a lake with a hole across the 180th meridian, a multi-line cut
// there already, and names that hold the terrain file's own words, in a
// GeoPackage whose file and layer names hold them too.
TEST(ImportRoundTrip, MapDataAcrossThe180thMeridianAndTheTerrainFilesOwnWords) {
  testing::ScratchDir dir;
  const Line road = {{179.5, -16.5}, {179.9, -16.5}, {-179.9, -16.55}, {-179.5, -16.5}};
  const Line shore = {{179, -17.4}, {-179, -17.4}, {-179, -16.9}, {179, -16.9}, {179, -17.4}};
  const Line bay = {{179.5, -17.3}, {-179.5, -17.3}, {-179.5, -17.0}, {179.5, -17.0},
                    {179.5, -17.3}};
  const Line west = {{179.4, -16.7}, {180, -16.7}};
  const Line east = {{-180, -16.7}, {-179.4, -16.7}};
  const Line named = {{179.2, -16.2}, {179.6, -16.0}};
  const Line cellNamed = {{-179.6, -16.2}, {-179.2, -16.0}};
  const std::string path = dir.File("DataMark.gpkg");
  testing::WriteLayer(path, "GPKG", "VTPStartCellID", 4326, {"highway", "natural", "name"},
                      {{"LINESTRING " + Wkt(road), {{"highway", "primary"}}},
                       {"POLYGON (" + Wkt(shore) + ", " + Wkt(bay) + ")", {{"natural", "water"}}},
                       {"MULTILINESTRING (" + Wkt(west) + ", " + Wkt(east) + ")",
                        {{"highway", "primary"}}},
                       {"LINESTRING " + Wkt(named), {{"highway", "primary"}, {"name", "DataMark Road"}}},
                       {"LINESTRING " + Wkt(cellNamed),
                        {{"highway", "primary"}, {"name", "VTPStartCellID 0, 12, 300"}}}});
  // A rule that brings the names into the comments.
  dir.Write("names.json", R"([
  {"match": {"name": "*", "highway": "*"}, "kind": "road"},
  {"match": {"highway": "*"}, "kind": "road"},
  {"match": {"natural": "water"}, "kind": "lake"}
])");
  // The lake is cut along the meridian, on either side.
  const std::vector<Line> cuts = {{{180, -17.4}, {180, -16.9}}, {{-180, -17.4}, {-180, -16.9}}};
  ExpectRoundTrip(dir, {"DataMark.gpkg", "--layer", "VTPStartCellID", "--mapping", "names.json"},
                  {road, shore, bay, west, east, named, cellNamed}, cuts);
  const std::string source = dir.Read("map.sca");
  for (const char* comment : {";   D_ataMark.gpkg\r\n", "; options: --layer V_TPStartCellID\r\n",
                              "; road name=D_ataMark R_oad, feature 4\r\n",
                              "; road name=V_TPStartCellID 0, 12, 300, feature 5\r\n"}) {
    EXPECT_NE(source.find(comment), std::string::npos) << comment << source;
  }
}

}  // namespace
}  // namespace traxgen
