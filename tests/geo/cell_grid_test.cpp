#include "geo/cell_grid.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geo/mapping_points.hpp"

namespace traxgen {
namespace {

TEST(MapToCell, CellsAndPositions) {
  struct Case {
    double longitude, latitude;
    float column, row, x, y;
  };
  const Case cases[] = {
      {-180, 90, 0, 0, 4081, 4081},               // the grid's corner
      {8.4375, 0, 402, 256, 4081, 4081},          // borders belong east and south
      {8.5, 47.5, 402, 120, 5169, 11334},
      {179.999, -89.999, 767, 511, 12224, 12218},
      {8.671875, 47.63671875, 402, 120, 8161, 8161},  // middle of the cell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.longitude) + ", " + std::to_string(c.latitude));
    const GridPoint p = MapToCell(c.longitude, c.latitude);
    EXPECT_EQ(p.column, c.column);
    EXPECT_EQ(p.row, c.row);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
}

TEST(MapToCell, CellOnly) {
  const GridPoint p = MapToCell(-169.2, 16.875);
  EXPECT_EQ(p.column, 23);
  EXPECT_EQ(p.row, 208);
}

TEST(PositionInCell, UsesItsOwnUnitsAlsoOutsideTheCell) {
  struct Case {
    double longitude, latitude;
    int column, row;
    float x, y;
  };
  const Case cases[] = {
      {8.5, 47.5, 402, 120, 5169, 11333},           // 8158 units: one less than MapToCell
      {8.96875, 47.5, 402, 120, 13327, 11333},      // one cell width east, beyond the cell
      {8.671875, 47.63671875, 402, 120, 8160, 8160},
      // The west edge of the west neighbour (its lowest position, -4077),
      // in the middle of the neighbour to the south.
      {8.4375, 47.63671875, 403, 119, -4077, 16318},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.longitude) + ", " + std::to_string(c.latitude));
    const CellPosition p = PositionInCell(c.longitude, c.latitude, {c.column, c.row});
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
}

// The floor used for cells and sub-grid lines against std::floor: values
// just beside whole numbers, halves, both signs, the ends of the range it
// handles itself, zeros with their sign, infinities and NaN.
TEST(FloorExact, AgreesWithStdFloor) {
  constexpr long double kInf = std::numeric_limits<long double>::infinity();
  std::vector<long double> values = {0.0L, -0.0L, 0.5L, -0.5L, 4081.5L, -4081.5L,
                                     4611686018427387903.0L, -4611686018427387903.0L,
                                     4611686018427387904.5L * 2, -1e300L, 1e4000L,
                                     kInf, -kInf, 1e-30L, -1e-30L, 0.999999L, -0.999999L};
  std::mt19937_64 random(3);
  for (int k = 0; k < 20000; ++k) {
    const long double whole = static_cast<long double>(static_cast<std::int64_t>(random() >> (random() % 64)));
    const long double sign = random() % 2 ? 1.0L : -1.0L;
    values.push_back(sign * whole);
    values.push_back(std::nextafter(sign * whole, kInf));
    values.push_back(std::nextafter(sign * whole, -kInf));
    values.push_back(sign * (whole + static_cast<long double>(random() % 1000) / 1000));
  }
  for (const long double v : values) {
    SCOPED_TRACE(static_cast<double>(v));
    const long double got = FloorExact(v), expected = std::floor(v);
    ASSERT_EQ(got, expected);
    ASSERT_EQ(std::signbit(got), std::signbit(expected));
  }
  EXPECT_TRUE(std::isnan(FloorExact(std::numeric_limits<long double>::quiet_NaN())));
}

// The double-precision mapping decides a point only where it gives the
// extended result bit for bit, takes most ordinary points, and leaves the
// points next to a boundary to the extended path.
TEST(MapToCellFast, AgreesWithTheExtendedMapping) {
  using mapping_points::Kind;
  constexpr long kPoints = 1000000;
  struct Case {
    Kind kind;
    double leastDecided, mostDecided;  // shares of the points the fast path takes
  };
  const Case cases[] = {
      {Kind::kUniform, 0.999, 1},
      // A quarter of the sub-grid lines, on which half of these points lie,
      // fall exactly on a position boundary, where the computation is exact.
      {Kind::kSourceLike, 0.999, 1},
      {Kind::kNudged, 0, 0.001},
      {Kind::kLowBits, 0, 1},
  };
  mapping_points::Generator points(15);
  for (const Case& c : cases) {
    SCOPED_TRACE(mapping_points::KindName(c.kind));
    long decided = 0;
    for (long i = 0; i < kPoints; ++i) {
      const mapping_points::Point q = points.Next(c.kind);
      const GridPoint extended = MapToCellExtended(q.longitude, q.latitude);
      GridPoint fast;
      if (MapToCellFast(q.longitude, q.latitude, fast)) {
        ++decided;
        ASSERT_TRUE(mapping_points::SameGridPoint(fast, extended))
            << std::hexfloat << q.longitude << ", " << q.latitude << ": " << fast.column << " "
            << fast.row << " " << fast.x << " " << fast.y << " against " << extended.column << " "
            << extended.row << " " << extended.x << " " << extended.y;
      }
      ASSERT_TRUE(mapping_points::SameGridPoint(MapToCell(q.longitude, q.latitude), extended));
    }
    const double share = static_cast<double>(decided) / kPoints;
    EXPECT_GE(share, c.leastDecided);
    EXPECT_LE(share, c.mostDecided);
  }
}

// Points on boundaries are decided only where the double computation is
// exact (cell edges, sub-grid lines, the poles' and the date line's edges);
// points next to a boundary, outside the ranges the bound covers, and not
// finite, are left to the extended path.
TEST(MapToCellFast, DecidesExactBoundariesAndLeavesTheOthers) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double decided[][2] = {
      {-180, 10.1},    // column 0's west edge
      {8.4375, 47.5},  // a column edge
      {8.5, 0},        // a row edge (the equator)
      {8.5, 90},       // the north edge of row 0
      // The sub-grid line 2/128 east of column 402's edge, on which unit
      // 4082 begins.
      {8.4375 + 2 * 0.46875 / 128, 47.5},
      {static_cast<double>(37 / 98304.0L * 360), 47.5},  // as the densification makes it
  };
  for (const auto& c : decided) {
    SCOPED_TRACE(std::to_string(c[0]) + ", " + std::to_string(c[1]));
    GridPoint p;
    ASSERT_TRUE(MapToCellFast(c[0], c[1], p));
    EXPECT_TRUE(mapping_points::SameGridPoint(p, MapToCellExtended(c[0], c[1])));
  }
  const double left[][2] = {
      // Unit 4082 begins 1/16320 of a cell east of column 402's edge, a
      // point that double cannot hold.
      {static_cast<double>(8.4375L + 0.46875L / 16320), 47.5},
      {180.0000001, 10.1}, {-180.0000001, 10.1}, {8.5, 90.0000001}, {8.5, -90.0000001},
      {kNaN, 10.1}, {8.5, kNaN}, {std::numeric_limits<double>::infinity(), 10.1},
  };
  for (const auto& c : left) {
    SCOPED_TRACE(std::to_string(c[0]) + ", " + std::to_string(c[1]));
    GridPoint p;
    EXPECT_FALSE(MapToCellFast(c[0], c[1], p));
  }
}

// Every sub-grid line of the grid, and the lines beyond it that a segment
// may cut, maps from its number as the extended path maps a point on it;
// the other axis of the point is mapped on its own as MapToCell maps it.
TEST(MapGridLine, AgreesWithTheExtendedMappingOnEveryLine) {
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> longitudes(-180, 180), latitudes(-90, 90);
  int beyond = 0;
  for (const bool columns : {true, false}) {
    const long half = columns ? 49152 : 32768;  // lines from the middle to the grid's edge
    for (long k = -half - 300; k <= half + 300; ++k) {
      const double onLine = columns ? static_cast<double>(k) * 15 / 4096
                                    : static_cast<double>(k) * 45 / 16384;
      const double longitude = columns ? onLine : longitudes(random);
      const double latitude = columns ? latitudes(random) : onLine;
      const auto line = static_cast<float>(k);
      GridPoint p;
      if (!(columns ? MapColumnLine(line, p.column, p.x) : MapRowLine(line, p.row, p.y))) {
        ++beyond;
        continue;
      }
      if (columns) {
        MapLatitude(latitude, p.row, p.y);
      } else {
        MapLongitude(longitude, p.column, p.x);
      }
      ASSERT_TRUE(mapping_points::SameGridPoint(p, MapToCellExtended(longitude, latitude)))
          << (columns ? "column" : "row") << " line " << k;
    }
  }
  // West of the date line's column 0 and north of the pole's row 0.
  EXPECT_EQ(beyond, 600);
}

// The mapping of one axis without its range tests, for the points of a
// segment whose ends lie a cell or more inside the grid's edges: from those
// edges inwards, also at a latitude rounded to single precision beyond
// them, on and beside the cell borders, it maps as the extended path does.
TEST(MapInGrid, AgreesWithTheExtendedMappingACellInsideTheEdges) {
  constexpr double kEast = 180 - kCellWidthDegrees, kNorth = 90 - kCellHeightDegrees;
  std::vector<double> longitudes = {kEast, -kEast, 0, 8.4375, -8.4375};
  std::vector<double> latitudes = {kNorth, -kNorth, 0, 47.4609375,
                                   static_cast<float>(kNorth), static_cast<float>(-kNorth)};
  for (int c = 1; c < 767; ++c) {
    const double border = (c - 384) * kCellWidthDegrees;
    longitudes.insert(longitudes.end(), {border, std::nextafter(border, -180),
                                         std::nextafter(border, 180)});
  }
  for (int r = 1; r < 511; ++r) {
    const double border = 90 - r * kCellHeightDegrees;
    latitudes.insert(latitudes.end(), {border, static_cast<float>(border),
                                       std::nextafter(border, -90), std::nextafter(border, 90)});
  }
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> east(-kEast, kEast), north(-kNorth, kNorth);
  for (int i = 0; i < 20000; ++i) {
    longitudes.push_back(east(random));
    latitudes.push_back(static_cast<float>(north(random)));
  }
  for (const double longitude : longitudes) {
    GridPoint p{}, q = MapToCellExtended(longitude, 0);
    MapLongitudeInGrid(longitude, p.column, p.x);
    ASSERT_TRUE(p.column == q.column && p.x == q.x) << longitude;
  }
  for (const double latitude : latitudes) {
    GridPoint p{}, q = MapToCellExtended(0, latitude);
    MapLatitudeInGrid(latitude, p.row, p.y);
    ASSERT_TRUE(p.row == q.row && p.y == q.y) << latitude;
  }
}

TEST(InGrid, Bounds) {
  EXPECT_TRUE(InGrid(Cell{0, 0}));
  EXPECT_TRUE(InGrid(Cell{767, 511}));
  EXPECT_FALSE(InGrid(Cell{-1, 0}));
  EXPECT_FALSE(InGrid(Cell{768, 0}));
  EXPECT_FALSE(InGrid(Cell{0, -1}));
  EXPECT_FALSE(InGrid(Cell{0, 512}));
  EXPECT_TRUE(InGrid(MapToCell(8.5, 47.5)));
  // Beyond the poles and the date line the mapping leaves the grid, also
  // for a point that has no cell at all.
  EXPECT_FALSE(InGrid(MapToCell(0, 90.1)));
  EXPECT_FALSE(InGrid(MapToCell(0, -90)));
  EXPECT_FALSE(InGrid(MapToCell(180, 0)));
  EXPECT_FALSE(InGrid(MapToCell(std::numeric_limits<double>::quiet_NaN(), 0)));
}

}  // namespace
}  // namespace traxgen
