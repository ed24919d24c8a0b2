#include "road/road_continue.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geo/cell_grid.hpp"
#include "geo/local_frame.hpp"
#include "road/densify.hpp"
#include "road/road_start.hpp"
#include "road/tracing.hpp"
#include "road/road_test_support.hpp"
#include "state_fixture.hpp"
#include "statement/statement_reader.hpp"

namespace traxgen {
namespace {

using testing::LatOfGy;
using testing::LonOfGx;
using testing::Pt;
using testing::Pts;
using testing::RecordPoints;
using testing::StateFixture;

// Metres per degree of longitude that make 1000 m one sub-grid column.
constexpr double kLonScale = 1000.0 * 98304 / 360;
// Metres of one sub-grid row.
const double kRowMetres = 45.0 / 16384 * kMetresPerDegreeLatitude;

// A road started at sub-grid position (gx, gy), which is also the
// reference point of the block, at scale 1.
struct Road {
  StateFixture f;
  ConversionState& s = f.s;
  double gx0, gy0;

  Road(double gx, double gy) : gx0(gx), gy0(gy) {
    s.block.referenceLongitude = LonOfGx(gx);
    s.block.referenceLatitude = LatOfGy(gy);
    s.block.scale = 1;
    s.block.metresPerDegreeLongitude = kLonScale;
    s.road.count = 1;
    s.road.lastPoint = {s.block.referenceLongitude, s.block.referenceLatitude};
    const PlacedPoint start = PlacePoint(s.io, s.road.lastPoint);
    OpenFirstCell(s, start.cell);
    s.road.points.Append(start.position);
  }
  void Statement(const std::string& text) {
    s.statement = text;
    ContinueRoad(s);
  }
  void ContMetres(double x, double y) {
    char text[100];
    std::snprintf(text, sizeof text, " RoadCont( %.6f 0 %.6f )", x, y);
    Statement(text);
  }
  // Continues to sub-grid position (gx, gy).
  void ContTo(double gx, double gy) { ContMetres((gx - gx0) * 1000, (gy - gy0) * kRowMetres); }
  // Continues to (gx, gy); returns the segment's intermediate points.
  Segment SegmentTo(double gx, double gy) {
    const GeoPoint start = s.road.lastPoint;
    ContTo(gx, gy);
    return Densify(start, s.road.lastPoint);
  }
  Cell CurrentCell() const { return s.road.currentCell.value_or(Cell{-1, -1}); }

  Pts Buffer() const {
    Pts out;
    for (std::size_t i = 0; i < s.road.points.size(); ++i) {
      out.push_back({s.road.points[i].x, s.road.points[i].y});
    }
    return out;
  }
  std::vector<Pts> Records() const { return RecordPoints(f.TempLines()); }
};

Pt Mapped(double lon, double lat) {
  const GridPoint p = MapToCell(lon, lat);
  return {p.x, p.y};
}

bool IsSingle(double v) { return static_cast<double>(static_cast<float>(v)) == v; }

// --- Densification --------------------------------------------------------

struct DensifyCase {
  const char* name;
  double gx0, gy0, gx1, gy1;
  char axis;  // 'x': points on columns, 'y': on rows, '-': none
  int first, last;  // the lines, in the order of travel
};

const DensifyCase kDensifyCases[] = {
    {"span of two columns", 10.3, 12850.3, 12.7, 12850.3, '-', 0, 0},
    {"spans of two on both axes", 10.3, 12850.3, 12.7, 12852.7, '-', 0, 0},
    {"three lines crossed, span of two", 10.7, 12850.3, 13.2, 12850.3, '-', 0, 0},
    {"span of three columns", 10.3, 12850.3, 13.7, 12850.3, 'x', 11, 12},
    {"eastward from 10.3 to 20.7", 10.3, 12850.3, 20.7, 12852.6, 'x', 11, 19},
    {"eastward from 10.7 to 20.7", 10.7, 12850.3, 20.7, 12852.6, 'x', 12, 19},
    {"westward from 20.7 to 10.3", 20.7, 12852.6, 10.3, 12850.3, 'x', 19, 11},
    {"westward from 20.7 to 10.6", 20.7, 12852.6, 10.6, 12850.3, 'x', 19, 12},
    {"east-west", 10.3, 12850.3, 20.7, 12850.3, 'x', 11, 19},
    {"steep northward", 10.3, 12850.3, 13.7, 12860.7, 'y', 12851, 12859},
    {"steep southward", 13.7, 12860.7, 10.3, 12850.3, 'y', 12859, 12851},
    {"steep southward to 12850.6", 13.7, 12860.7, 10.3, 12850.6, 'y', 12859, 12852},
    {"north-south northward", 10.3, 12850.3, 10.3, 12860.7, 'y', 12851, 12859},
    {"north-south southward", 10.3, 12860.7, 10.3, 12850.3, 'y', 12859, 12851},
    {"equal spans", 10.3, 12850.3, 15.7, 12855.7, 'x', 11, 14},
    {"equal spans westward and southward", 15.7, 12855.7, 10.3, 12850.3, 'x', 14, 11},
};

TEST(ContinueRoad, DensifiesOnTheSubGrid) {
  for (const DensifyCase& c : kDensifyCases) {
    SCOPED_TRACE(c.name);
    Road r(c.gx0, c.gy0);
    const double x0 = r.s.road.lastPoint.longitude, y0 = r.s.road.lastPoint.latitude;
    const Segment g = r.SegmentTo(c.gx1, c.gy1);
    const double x1 = g.end.longitude, y1 = g.end.latitude;
    ASSERT_NEAR(x1, LonOfGx(c.gx1), 1e-12);
    ASSERT_NEAR(y1, LatOfGy(c.gy1), 1e-8);

    std::vector<int> lines;
    if (c.axis != '-') {
      const int step = c.first <= c.last ? 1 : -1;
      for (int k = c.first; k != c.last + step; k += step) lines.push_back(k);
    }
    ASSERT_EQ(g.longitudes.size(), lines.size());
    Pts expected = {r.Buffer().front()};
    for (std::size_t j = 1; j <= lines.size(); ++j) {
      SCOPED_TRACE("point " + std::to_string(j));
      const double lon = g.longitudes[j - 1], lat = g.latitudes[j - 1];
      if (c.axis == 'x') {
        EXPECT_EQ(lon, LonOfGx(lines[j - 1]));
        // The latitude on the segment, rounded to single precision.
        EXPECT_TRUE(IsSingle(lat)) << lat;
        EXPECT_NEAR(lat, y0 + (y1 - y0) / (x1 - x0) * (lon - x0), 2e-6);
      } else {
        EXPECT_EQ(lat, LatOfGy(lines[j - 1]));
        if (x0 == x1) {
          EXPECT_EQ(lon, x0);
        } else {  // the longitude on the segment, unrounded
          EXPECT_NEAR(lon, x0 + (x1 - x0) / (y1 - y0) * (lat - y0), 1e-13);
        }
      }
      expected.push_back(Mapped(lon, lat));
    }
    expected.push_back(Mapped(x1, y1));
    EXPECT_EQ(r.Buffer(), expected);
    EXPECT_EQ(r.s.road.lastPoint.longitude, x1);
    EXPECT_EQ(r.s.road.lastPoint.latitude, y1);
    EXPECT_TRUE(r.Records().empty());
  }
}

TEST(ContinueRoad, NextSegmentStartsAtTheLastPoint) {
  Road r(10.3, 12850.3);
  r.ContTo(20.7, 12850.3);
  const Segment g = r.SegmentTo(30.7, 12850.3);
  // The second segment runs from 20.7: its start index is 21, its points
  // lie on the columns 22 to 29.
  ASSERT_EQ(g.longitudes.size(), 8u);
  EXPECT_EQ(g.longitudes.front(), LonOfGx(22));
  EXPECT_EQ(g.longitudes.back(), LonOfGx(29));
  EXPECT_EQ(r.s.road.points.size(), 1 + 9 + 1 + 8 + 1);
}

TEST(ContinueRoad, PointEqualToTheLastIsAddedAgain) {
  Road r(10.3, 12850.3);
  EXPECT_TRUE(r.SegmentTo(10.3, 12850.3).longitudes.empty());
  ASSERT_EQ(r.s.road.points.size(), 2u);
  EXPECT_EQ(r.Buffer()[0], r.Buffer()[1]);
}

TEST(ContinueRoad, SkipsPointsNotStrictlyBetweenTheEnds) {
  // A start latitude that single precision holds exactly: rounded to single
  // precision, the latitudes of a segment that rises or falls by a
  // millimetre all equal the start's and fall outside the segment.
  ASSERT_TRUE(IsSingle(LatOfGy(12864)));
  struct Case {
    const char* name;
    double y;
    std::size_t used;  // intermediate points placed
  };
  const Case cases[] = {{"rising by a millimetre", 0.001, 0},
                        {"falling by a millimetre", -0.001, 0},
                        {"level: latitudes not tested", 0, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Road r(10.3, 12864);
    const GeoPoint start = r.s.road.lastPoint;
    r.ContMetres(10400, c.y);
    const GeoPoint end = r.s.road.lastPoint;
    EXPECT_EQ(Densify(start, end).longitudes.size(), 9u);
    EXPECT_EQ(r.s.road.points.size(), 1 + c.used + 1);
    EXPECT_EQ(r.Buffer().back(), Mapped(end.longitude, end.latitude));
  }
}

TEST(ContinueRoad, ReadsTheStatementFields) {
  struct Case {
    const char* text;
    float scale;
    float x, y;
  };
  const Case cases[] = {
      {" RoadCont( 250 0 -75 )", 1, 250, -75},
      {"RoadCont(250 17 -75)", 2, 250, -75},
      {"  RiverCont(\t1.5   99   -2.25 )", 0.3f, 1.5f, -2.25f},
      {" roadcont( 10.1 0 20.7 )", 0.3f, 10.1f, 20.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Road r(10.3, 12850.3);
    r.s.block.scale = c.scale;
    r.Statement(c.text);
    // East and north read, then scaled in single precision.
    const GeoPoint expected = LocalToGeographicContinuation(r.s.block, c.x, c.y);
    EXPECT_EQ(r.s.road.lastPoint.longitude, expected.longitude);
    EXPECT_EQ(r.s.road.lastPoint.latitude, expected.latitude);
    EXPECT_EQ(r.s.road.lastPoint.longitude,
              static_cast<double>(static_cast<long double>(c.scale * c.x) / kLonScale +
                                  r.s.block.referenceLongitude));
  }
}

TEST(ContinueRoad, ContinuationBeforeAnyRoadStartIsSkipped) {
  StateFixture f;
  f.s.statement = " RoadCont( 250 0 -75 )";
  ContinueRoad(f.s);
  EXPECT_NE(f.console.diagnostics.find("warning"), std::string::npos) << f.console.diagnostics;
  EXPECT_EQ(f.s.road.points.size(), 0u);
  EXPECT_EQ(f.s.road.lastPoint.longitude, 0);
  EXPECT_FALSE(f.s.road.currentCell);
  EXPECT_TRUE(f.temp.text().empty());
}

TEST(ContinueRoad, RejectsBadStatementsAndPointsOutsideTheGrid) {
  struct Case {
    const char* name;
    double gx, gy;
    const char* text;
  };
  // Sub-grid column 49152 is longitude 180, row 32768 latitude 90.
  const Case cases[] = {
      {"one field", 10.3, 12850.3, " RoadCont( 10 )"},
      {"east of 180 degrees", 49149.3, 12850.3, " RoadCont( 5000 0 0 )"},
      {"north of the pole", 10.3, 32766.3, " RoadCont( 0 0 1000 )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Road r(c.gx, c.gy);
    const Pts before = r.Buffer();
    const std::string temp = r.f.temp.text();
    r.s.statement = c.text;
    EXPECT_THROW(ContinueRoad(r.s), SourceError);
    EXPECT_EQ(r.Buffer(), before);
    EXPECT_EQ(r.f.temp.text(), temp);
  }
}

TEST(ContinueRoad, SegmentsLongerThanTheFixedTables) {
  // 689 column points across five cell borders.
  Road r(10.3, 12864);
  const Segment g = r.SegmentTo(700.7, 12864);
  EXPECT_EQ(g.longitudes.size(), 689u);
  EXPECT_EQ(r.s.cells.size(), 6u);
  EXPECT_EQ(r.CurrentCell().column, 389);
  EXPECT_EQ(r.Records().size(), 5u);
  EXPECT_EQ(r.Buffer().back(), Mapped(g.end.longitude, g.end.latitude));
}

// --- Cell crossings during a continuation ---------------------------------

// Along sub-grid row 12864, the middle of cell row 155: positions y 8161
// (8160 in the 8158-unit frame). Column 128 is the border between cell
// columns 384 and 385.
TEST(ContinueRoad, IntermediatePointInANewCellCrossesBeforeTheNextPoint) {
  Road r(124.3, 12864);
  r.ContTo(131.7, 12864);
  // Points on columns 125 to 130; the one on 128 lies in the new cell. The
  // old polyline ends with it in the old frame, the new one begins with the
  // point on 127 in the new frame.
  const std::vector<Pts> records = r.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0],
            (Pts{{12005, 8161}, {12050, 8161}, {12114, 8161}, {12177, 8161}, {12239, 8160}}));
  EXPECT_EQ(r.Buffer(), (Pts{{4017, 8161}, {4081, 8161}, {4145, 8161}, {4209, 8161}, {4317, 8161}}));
  EXPECT_EQ(r.CurrentCell(), (Cell{385, 155}));
  EXPECT_EQ(r.s.cells.size(), 2u);
  const auto lines = r.f.TempLines();
  const std::vector<std::string> tail(lines.end() - 2, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"", "VTPStartCellID 0,  385,  155"}));
}

TEST(ContinueRoad, FinalPointInANewCellCrossesAfterBeingAppended) {
  Road r(125.3, 12864);
  r.ContTo(128.2, 12864);
  // Points on 126 and 127; the final point is the first in the new cell.
  const std::vector<Pts> records = r.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], (Pts{{12069, 8161}, {12114, 8161}, {12177, 8161}, {12252, 8160}}));
  EXPECT_EQ(r.Buffer(), (Pts{{4017, 8161}, {4094, 8161}}));
  EXPECT_EQ(r.CurrentCell().column, 385);
}

TEST(ContinueRoad, CrossingJustBeyondABorderAddsTheNextIntermediatePoint) {
  // A shallow segment down across the row border at sub-grid row 12800:
  // the first column point south of it lies a few units beyond the border.
  Road r(10.3, 12800.5);
  const Segment g = r.SegmentTo(30.7, 12799.5);
  ASSERT_EQ(g.longitudes.size(), 19u);
  std::size_t k = 0;  // the first point south of the border
  while (MapToCell(g.longitudes[k], g.latitudes[k]).row == 155) ++k;
  ASSERT_LT(k, 18u);
  const CellPosition crossing = PositionInCell(g.longitudes[k], g.latitudes[k], {384, 155});
  const CellPosition next = PositionInCell(g.longitudes[k + 1], g.latitudes[k + 1], {384, 155});
  ASSERT_GT(crossing.y, 12239);
  ASSERT_LT(crossing.y, 12249);
  ASSERT_LT(next.y, 12249);

  const std::vector<Pts> records = r.Records();
  ASSERT_EQ(records.size(), 1u);
  ASSERT_EQ(records[0].size(), k + 3);
  EXPECT_EQ(records[0][k + 1], (Pt{crossing.x, crossing.y}));
  EXPECT_EQ(records[0][k + 2], (Pt{next.x, 12250}));
  EXPECT_EQ(r.CurrentCell().row, 156);
}

// --- Early write-out --------------------------------------------------------

// A road started at column 10.3 of row 12864 gets 151 points buffered, the
// last at column 60.3: east to 110.7 (99 column points), back west to 60.3
// (49 points).
void BufferTo151Points(Road& r) {
  r.ContTo(110.7, 12864);
  r.ContTo(60.3, 12864);
}

TEST(ContinueRoad, EarlyWriteOutKeepsTheJointPoint) {
  // Continuations to the same point add final points only, which are
  // appended without the write-out test.
  struct Case {
    int repeats;           // further final points before the long segment
    std::size_t records;   // written by the segment
    std::size_t firstSize;
  };
  const Case cases[] = {{0, 1, 151}, {1, 1, 152}, {9, 1, 155}, {500, 3, 155}};
  for (const Case& c : cases) {
    SCOPED_TRACE("repeats " + std::to_string(c.repeats));
    Road r(10.3, 12864);
    BufferTo151Points(r);
    for (int i = 0; i < c.repeats; ++i) r.ContTo(60.3, 12864);
    ASSERT_EQ(r.s.road.points.size(), 151 + static_cast<std::size_t>(c.repeats));
    ASSERT_TRUE(r.Records().empty());
    const Pts before = r.Buffer();

    // Points on 61, 62, 63, then the final point at 64.7.
    r.ContTo(64.7, 12864);
    const Pts added = {{7970, 8161}, {8034, 8161}, {8097, 8161}, {8206, 8161}};

    const std::vector<Pts> records = r.Records();
    ASSERT_EQ(records.size(), c.records);
    EXPECT_EQ(records[0].size(), c.firstSize);
    // Each record begins with the last point of the one before, and the
    // buffer with the last point written: together they hold the road.
    Pts road = records[0];
    for (std::size_t i = 1; i < records.size(); ++i) {
      EXPECT_EQ(records[i].front(), records[i - 1].back());
      road.insert(road.end(), records[i].begin() + 1, records[i].end());
    }
    const Pts buffer = r.Buffer();
    EXPECT_EQ(buffer.front(), records.back().back());
    road.insert(road.end(), buffer.begin() + 1, buffer.end());
    Pts expected = before;
    expected.insert(expected.end(), added.begin(), added.end());
    EXPECT_EQ(road, expected);
  }
}

TEST(ContinueRoad, EarlyWriteOutOf151Points) {
  Road r(10.3, 12864);
  BufferTo151Points(r);
  const Pts before = r.Buffer();
  ASSERT_EQ(before.back(), (Pt{7925, 8161}));
  r.ContTo(64.7, 12864);
  const std::vector<Pts> records = r.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], before);
  EXPECT_EQ(r.Buffer(), (Pts{{7925, 8161}, {7970, 8161}, {8034, 8161}, {8097, 8161}, {8206, 8161}}));

  // The rest of the road, written at its end, begins at the joint.
  while (r.s.road.points.size() > 1) WriteRecord(r.s);
  const std::vector<Pts> all = r.Records();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].front(), all[0].back());
}

TEST(ContinueRoad, EarlyWriteOutWithinASegment) {
  // 101 points buffered, then a segment west from column 110.7 whose
  // intermediate points come while the buffer fills (50 of them to 59.3):
  // the first that finds 151 buffered, wherever it falls in the segment,
  // has them written out first; the end is appended without the test.
  struct Case {
    double west;          // the end of the segment
    std::size_t records;  // written by the segment
  };
  const Case cases[] = {{60.3, 0}, {59.3, 0}, {58.3, 1}, {57.3, 1}, {40.3, 1}, {11.3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("west to " + std::to_string(c.west));
    Road r(10.3, 12864);
    r.ContTo(110.7, 12864);
    ASSERT_EQ(r.s.road.points.size(), 101u);
    // The road as it would be without the write: the points so far, then
    // those of the same segment on a road of its own.
    Pts expected = r.Buffer();
    Road alone(110.7, 12864);
    alone.ContTo(c.west, 12864);
    ASSERT_TRUE(alone.Records().empty());
    const Pts segment = alone.Buffer();
    expected.insert(expected.end(), segment.begin() + 1, segment.end());

    r.ContTo(c.west, 12864);
    const std::vector<Pts> records = r.Records();
    ASSERT_EQ(records.size(), c.records);
    Pts road = r.Buffer();
    if (c.records == 1) {
      EXPECT_EQ(records[0].size(), 151u);
      EXPECT_EQ(road.front(), records[0].back());
      road.erase(road.begin());
      road.insert(road.begin(), records[0].begin(), records[0].end());
    }
    EXPECT_EQ(road, expected);
  }
}

TEST(ContinueRoad, EarlyWriteOutThenCellCrossing) {
  // 151 points at column 127.3, then a segment whose first point (on the
  // border column 128) lies in the next cell.
  Road r(127.3, 12864);
  for (int i = 0; i < 150; ++i) r.ContTo(127.3, 12864);
  r.ContTo(131.7, 12864);
  const std::vector<Pts> records = r.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], Pts(151, Pt{12196, 8161}));
  // The joint and the border point close the old cell's polyline.
  EXPECT_EQ(records[1], (Pts{{12196, 8161}, {12239, 8160}}));
  EXPECT_EQ(r.Buffer(), (Pts{{4036, 8161}, {4081, 8161}, {4145, 8161}, {4209, 8161}, {4317, 8161}}));
}

}  // namespace
}  // namespace traxgen
