// Map data imported, converted by the traxgen executable and read back from
// the terrain file, measured against the input in position units.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geo/earth.hpp"
#include "inspect/record_geometry.hpp"
#include "inspect/terrain_reader.hpp"
#include "test_support.hpp"

namespace traxgen::testing {

using Line = std::vector<GeoPoint>;

// One position unit in degrees: 8160 units per cell of 360/768 by 180/512
// degrees.
inline constexpr double kUnitLongitude = 360.0 / 768 / 8160;
inline constexpr double kUnitLatitude = 180.0 / 512 / 8160;

// Degrees east of a longitude, -180 up to 180: the short way round.
inline double EastOf(double longitude, double from) {
  return longitude - from - 360 * std::floor((longitude - from + 180) / 360);
}

// The distance from p to the segment a-b, in position units; longitudes
// the short way from a, also across the 180th meridian.
inline double UnitsToSegment(const GeoPoint& p, const GeoPoint& a, const GeoPoint& b) {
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
inline double UnitsToLines(const GeoPoint& p, const std::vector<Line>& lines) {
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
inline double UnitsInMetres(double units, double latitude) {
  return units * kUnitLatitude * kMetresPerDegreeLatitude *
         std::max(1.0, kUnitLongitude / kUnitLatitude * std::cos(latitude * kDegreesToRadians));
}

// Positions of a cell run from its west (north) edge at 4081.5 to its east
// (south) edge 8160 units further. Where a road crosses a cell border the
// converter ends the old cell's polyline with a point a little past the
// border, kept within a few units of it (8.5 at most), and begins the new
// one with the points before the border: those points do not lie on the
// road, by the format's design, also for sources written by hand.
inline constexpr double kWestEdge = 4081.5;
inline constexpr double kEastEdge = kWestEdge + 8160;
inline constexpr double kBorderReach = 10;

inline bool NearBorder(const inspect::WidePoint& p) {
  return p.x < kWestEdge + kBorderReach || p.x > kEastEdge - kBorderReach ||
         p.y < kWestEdge + kBorderReach || p.y > kEastEdge - kBorderReach;
}

struct CollectedRecords : inspect::RecordSink {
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

// Imports with args in dir (to map.sca), converts the source and reads the
// terrain file back: every input vertex lies within one position unit of
// the converted roads, and every converted point within one unit of the
// input's lines or of the edges the import cut along (cuts), but for the
// points by cell borders. name tells the records of the test apart.
inline void CheckRoundTrip(const ScratchDir& dir, std::vector<std::string> args,
                           const std::vector<Line>& inputs, const std::vector<Line>& cuts,
                           const std::string& name) {
  args.insert(args.begin(), "import");
  for (const char* more : {"-o", "map.sca", "--stats", "-f"}) args.push_back(more);
  const ExeRun imported = RunTraxgen(dir.path(), args);
  ASSERT_EQ(imported.status, 0) << imported.err;
  const ExeRun converted = RunTraxgen(dir.path(), {"map.sca", "-o", "map.asm", "-q", "-f"});
  ASSERT_EQ(converted.status, 0) << converted.err;
  EXPECT_EQ(converted.err, "");

  CollectedRecords records;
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
  ::testing::Test::RecordProperty(name + "_largest_input_vertex_distance_units",
                                  std::to_string(worstInput));
  ::testing::Test::RecordProperty(name + "_largest_converted_point_distance_units",
                                  std::to_string(worstConverted));
  ::testing::Test::RecordProperty(name + "_largest_border_point_distance_units",
                                  std::to_string(worstBorder));
  ::testing::Test::RecordProperty(name + "_largest_distance_metres_at_most",
                                  std::to_string(worstMetres));
}

// Map data across the 180th meridian near Fiji: a road whose steps cross
// it, a lake round it with a bay (a hole) across it too, a road cut there
// already in two parts of one multi-line, and two roads whose names hold
// the terrain file's own words.
struct DatelineMap {
  Line road = {{179.5, -16.5}, {179.9, -16.5}, {-179.9, -16.55}, {-179.5, -16.5}};
  Line shore = {{179, -17.4}, {-179, -17.4}, {-179, -16.9}, {179, -16.9}, {179, -17.4}};
  Line bay = {{179.5, -17.3}, {-179.5, -17.3}, {-179.5, -17.0}, {179.5, -17.0}, {179.5, -17.3}};
  Line west = {{179.4, -16.7}, {180, -16.7}};
  Line east = {{-180, -16.7}, {-179.4, -16.7}};
  Line named = {{179.2, -16.2}, {179.6, -16.0}};
  Line cellNamed = {{-179.6, -16.2}, {-179.2, -16.0}};
  const char* name = "DataMark Road";
  const char* cellName = "VTPStartCellID 0, 12, 300";
  // The lake is cut along the meridian, on either side.
  std::vector<Line> cuts = {{{180, -17.4}, {180, -16.9}}, {{-180, -17.4}, {-180, -16.9}}};
  // A mapping that brings the names into the comments.
  const char* mapping = R"([
  {"match": {"name": "*", "highway": "*"}, "kind": "road"},
  {"match": {"highway": "*"}, "kind": "road"},
  {"match": {"natural": "water"}, "kind": "lake"}
])";
  std::vector<Line> inputs() const { return {road, shore, bay, west, east, named, cellNamed}; }
};

// The comments of the source imported from a DatelineMap: its names with
// the words broken.
inline void ExpectWordsBroken(const std::string& source, const std::vector<std::string>& comments) {
  for (const std::string& comment : comments) {
    EXPECT_NE(source.find(comment), std::string::npos) << comment << source;
  }
  for (const char* word : {"DataMark", "VTPStartCellID", "datamark", "vtpstartcellid"}) {
    EXPECT_EQ(source.find(word), std::string::npos) << word;
  }
}

}  // namespace traxgen::testing
