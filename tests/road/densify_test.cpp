#include "road/densify.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "geo/cell_grid.hpp"
#include "road/road_test_support.hpp"

namespace traxgen {
namespace {

using testing::LatOfGy;
using testing::LonOfGx;

// The densification takes the coordinates of sub-grid line k as k * 15 /
// 4096 and k * 45 / 16384: the unrounded evaluations k / 98304 * 360 and
// k / 65536 * 180, stored as double, give exactly these for every line of
// the globe and beyond.
TEST(Densify, SubGridLinesLieExactlyOnTheirCoordinates) {
  for (int k = -(1 << 18); k <= 1 << 18; ++k) {
    const auto line = static_cast<float>(k);
    ASSERT_EQ(static_cast<double>(line / 98304.0L * 360), LonOfGx(k)) << k;
    ASSERT_EQ(static_cast<double>(line / 65536.0L * 180), LatOfGy(k)) << k;
  }
}

// The first line that cuts a segment from a start on a column or row
// (with the other coordinate 10): the line at or before the start, or at
// or before half a line after it, as the segment runs east (north) or west
// (south) across ten lines.
float FirstLine(double degrees, bool half, bool columns) {
  const double ten = columns ? 10 * 15.0 / 4096 : 10 * 45.0 / 16384;
  const double to = degrees + (half ? ten : -ten);
  const LineCut cut = columns ? CutOf({degrees, 10}, {to, 10}) : CutOf({10, degrees}, {10, to});
  EXPECT_EQ(cut.lines, columns ? Segment::Lines::kColumns : Segment::Lines::kRows);
  return cut.before;
}
float ColumnLineFloor(double longitude, bool half) { return FirstLine(longitude, half, true); }
float RowLineFloor(double latitude, bool half) { return FirstLine(latitude, half, false); }

// A segment's lines are found in double precision where that gives the
// floor of the unrounded sub-grid coordinate.
TEST(CutOf, FindsTheLinesOfTheExtendedSubGridCoordinate) {
  struct Axis {
    float (*lineFloor)(double, bool);
    long double (*coordinate)(double);  // unrounded, in the order evaluated
    double degreesPerLine;
    double limit;
  };
  const Axis axes[] = {
      {ColumnLineFloor, [](double d) { return 4.0L * d * 24576 / 360; }, 15.0 / 4096, 180},
      {RowLineFloor, [](double d) { return 4.0L * d * 16384 / 180; }, 45.0 / 16384, 90}};
  std::mt19937_64 random(1225);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (const Axis& a : axes) {
    for (int n = 0; n < 300000; ++n) {
      double degrees = unit(random) * a.limit;
      // Also on a line or half a line, and a few steps of the last bit off it.
      if (n % 3 != 0) degrees = std::round(degrees / a.degreesPerLine * 2) / 2 * a.degreesPerLine;
      if (n % 3 == 2) {
        const int steps = static_cast<int>(random() % 7) - 3;
        for (int i = 0; i < std::abs(steps); ++i) {
          degrees = std::nextafter(degrees, steps > 0 ? 1e9 : -1e9);
        }
      }
      for (const bool half : {false, true}) {
        const long double g = a.coordinate(degrees);
        const auto expected = static_cast<float>(FloorExact(half ? g + 0.5L : g));
        ASSERT_EQ(a.lineFloor(degrees, half), expected) << degrees << " " << half;
      }
    }
  }
}

// The points of a segment as Densify orders them, each kept where it lies
// strictly between the ends on every axis on which they differ, mapped by
// MapToCell, with the point after it.
std::vector<SegmentPoint> OrderedSegmentPoints(const GeoPoint& a, const GeoPoint& b,
                                               bool& reordered) {
  const Segment g = Densify(a, b);
  reordered = !g.longitudes.empty() && g.lines == Segment::Lines::kNone;
  const auto between = [](double u, double v, double w) {
    return u == w || (u < w ? u < v && v < w : w < v && v < u);
  };
  std::vector<SegmentPoint> out;
  for (std::size_t i = 0; i < g.longitudes.size(); ++i) {
    const GeoPoint p{g.longitudes[i], g.latitudes[i]};
    if (!between(a.longitude, p.longitude, b.longitude) ||
        !between(a.latitude, p.latitude, b.latitude)) {
      continue;
    }
    out.push_back({p, MapToCell(p.longitude, p.latitude), g.After(i)});
  }
  return out;
}

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }
std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// A thread that reads ahead of the scan may continue a road whose start
// the scan stops at, far outside the grid: such a segment is not cut, and
// nothing in it is converted to a number that cannot hold it.
TEST(DensifyAndMap, EndsFarOutsideTheGridAreNotCut) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const GeoPoint inGrid{8.5, 47.5};
  for (const GeoPoint far : {GeoPoint{1.3e25, 47.5}, GeoPoint{8.5, -1e300}, GeoPoint{-inf, 0},
                             GeoPoint{nan, 47.5}, GeoPoint{481, 47.5}, GeoPoint{8.5, 361}}) {
    SCOPED_TRACE(::testing::Message() << far.longitude << " " << far.latitude);
    std::pmr::vector<SegmentPoint> points;
    DensifyAndMap(far, inGrid, points);
    DensifyAndMap(inGrid, far, points);
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(Densify(far, inGrid).longitudes.empty());
  }
  // Beyond the grid's edges but within a turn of the globe, a segment is
  // cut.
  std::pmr::vector<SegmentPoint> points;
  DensifyAndMap({190, 47.5}, {190.1, 47.5}, points);
  EXPECT_FALSE(points.empty());
}

TEST(DensifyAndMap, MakesThePointsOfTheOrderedSegmentAndKnowsWhenTheyComeInOrder) {
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> unit(0, 1);
  const double column = 15.0 / 4096, row = 45.0 / 16384;  // one sub-grid line apart
  // Starts anywhere on the globe, on a line or between lines, and ends at
  // up to 600 lines away in every direction; some along an axis, some
  // within a hair of one, where the longitudes made on the rows need not
  // be strictly ordered.
  std::vector<std::pair<GeoPoint, GeoPoint>> segments;
  for (int n = 0; n < 40000; ++n) {
    GeoPoint a{unit(random) * 359.8 - 179.9, unit(random) * 179.6 - 89.8};
    if (n % 5 == 0) a.longitude = std::round(a.longitude / column) * column;
    if (n % 7 == 0) a.latitude = std::round(a.latitude / row) * row;
    const double reach = n % 3 == 0 ? 600 : 30;
    GeoPoint b{a.longitude + (unit(random) * 2 - 1) * reach * column,
               a.latitude + (unit(random) * 2 - 1) * reach * row};
    switch (n % 10) {
      case 1: b.longitude = a.longitude; break;
      case 2: b.latitude = a.latitude; break;
      case 3: b.longitude = a.longitude + (unit(random) - 0.5) * 1e-9; break;
      case 4: b.latitude = a.latitude + (unit(random) - 0.5) * 1e-9; break;
      default: break;
    }
    b.longitude = std::clamp(b.longitude, -179.99, 179.99);
    b.latitude = std::clamp(b.latitude, -89.99, 89.99);
    segments.push_back({a, b});
  }
  int reorderedSegments = 0;
  for (const auto& [a, b] : segments) {
    bool reordered = false;
    const std::vector<SegmentPoint> expected = OrderedSegmentPoints(a, b, reordered);
    reorderedSegments += reordered;
    // Where the road is traced as the points are made, they need no order.
    if (ComeInOrder(CutOf(a, b), a, b)) {
      ASSERT_FALSE(reordered) << a.longitude << " " << a.latitude;
    }
    std::pmr::vector<SegmentPoint> made;
    DensifyAndMap(a, b, made);
    ASSERT_EQ(made.size(), expected.size()) << a.longitude << " " << a.latitude;
    for (std::size_t i = 0; i < made.size(); ++i) {
      const SegmentPoint &m = made[i], &e = expected[i];
      ASSERT_EQ(Bits(m.point.longitude), Bits(e.point.longitude));
      ASSERT_EQ(Bits(m.point.latitude), Bits(e.point.latitude));
      ASSERT_EQ(Bits(m.next.longitude), Bits(e.next.longitude));
      ASSERT_EQ(Bits(m.next.latitude), Bits(e.next.latitude));
      ASSERT_EQ(Bits(m.mapped.column), Bits(e.mapped.column));
      ASSERT_EQ(Bits(m.mapped.row), Bits(e.mapped.row));
      ASSERT_EQ(Bits(m.mapped.x), Bits(e.mapped.x));
      ASSERT_EQ(Bits(m.mapped.y), Bits(e.mapped.y));
    }
  }
  // Segments whose points had to be put in order were among them.
  EXPECT_GT(reorderedSegments, 0);
}

}  // namespace
}  // namespace traxgen
